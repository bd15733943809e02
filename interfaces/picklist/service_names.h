#pragma once
// Names the pick-list plug-ins and their services share: the service namespace (the operation
// element's namespace and the prefix of every SOAP action), the namespace of the error detail in
// faults, and the paths the plug-ins append to the service site.

inline constexpr char16_t kPickListServiceNamespace[] = u"http://services.sonitrak.example/Sonitrak_DB_WS/";
inline constexpr char16_t kPickListErrorNamespace[] = u"urn:sonitrak:services:errors";
inline constexpr char16_t kSpotsServicePath[] = u"/Sonitrak_Spots_DB_WS/Service1.asmx?WSDL";
inline constexpr char16_t kMusicServicePath[] = u"/Sonitrak_Music_DB_WS/Service1.asmx?WSDL";
