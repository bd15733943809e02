// The module: registration scripts of the four classes and the type library, the object map
// and the exported entry points.
#include "com_module.h"
#include "rwsocket.h"
#include "serversocket.h"
#include "socketfactory.h"
#include "udpsocket.h"

namespace sockets {

// Registration script for the socket factory class. Both ProgIDs name the same CLSID, with CurVer
// pointing at the versioned one. %MODULE% becomes the module's path when the script runs. NoRemove
// keeps the shared CLSID key on unregistration, while ForceRemove deletes the class's own key with
// its subkeys.
const char kSocketFactoryScript[] = R"(HKCR
{
	Orvix.SocketFactory.1 = s 'SocketFactory Class'
	{
		CLSID = s '{6A405C44-6786-11D2-B4B0-32E5F0000000}'
	}
	Orvix.SocketFactory = s 'SocketFactory Class'
	{
		CLSID = s '{6A405C44-6786-11D2-B4B0-32E5F0000000}'
		CurVer = s 'Orvix.SocketFactory.1'
	}
	NoRemove CLSID
	{
		ForceRemove {6A405C44-6786-11D2-B4B0-32E5F0000000} = s 'SocketFactory Class'
		{
			ProgID = s 'Orvix.SocketFactory.1'
			VersionIndependentProgID = s 'Orvix.SocketFactory'
			InprocServer32 = s '%MODULE%'
			{
				val ThreadingModel = s 'Both'
			}
			TypeLib = s '{6A405C31-6786-11D2-B4B0-32E5F0000000}'
		}
	}
}
)";

// Same layout as the factory script. The CLSID appears three times here, and all copies must stay
// the same.
const char kRWSocketScript[] = R"(HKCR
{
	Orvix.RWSocket.1 = s 'RWSocket Class'
	{
		CLSID = s '{6A405C40-6786-11D2-B4B0-32E5F0000000}'
	}
	Orvix.RWSocket = s 'RWSocket Class'
	{
		CLSID = s '{6A405C40-6786-11D2-B4B0-32E5F0000000}'
		CurVer = s 'Orvix.RWSocket.1'
	}
	NoRemove CLSID
	{
		ForceRemove {6A405C40-6786-11D2-B4B0-32E5F0000000} = s 'RWSocket Class'
		{
			ProgID = s 'Orvix.RWSocket.1'
			VersionIndependentProgID = s 'Orvix.RWSocket'
			InprocServer32 = s '%MODULE%'
			{
				val ThreadingModel = s 'Both'
			}
			TypeLib = s '{6A405C31-6786-11D2-B4B0-32E5F0000000}'
		}
	}
}
)";

// Same layout again. The TypeLib id here must match the one registered by the module script below.
const char kServerSocketScript[] = R"(HKCR
{
	Orvix.ServerSocket.1 = s 'ServerSocket Class'
	{
		CLSID = s '{6A405C42-6786-11D2-B4B0-32E5F0000000}'
	}
	Orvix.ServerSocket = s 'ServerSocket Class'
	{
		CLSID = s '{6A405C42-6786-11D2-B4B0-32E5F0000000}'
		CurVer = s 'Orvix.ServerSocket.1'
	}
	NoRemove CLSID
	{
		ForceRemove {6A405C42-6786-11D2-B4B0-32E5F0000000} = s 'ServerSocket Class'
		{
			ProgID = s 'Orvix.ServerSocket.1'
			VersionIndependentProgID = s 'Orvix.ServerSocket'
			InprocServer32 = s '%MODULE%'
			{
				val ThreadingModel = s 'Both'
			}
			TypeLib = s '{6A405C31-6786-11D2-B4B0-32E5F0000000}'
		}
	}
}
)";

// Same layout for the UDP socket class; all four scripts share one TypeLib id and the threading
// model Both.
const char kUDPSocketScript[] = R"(HKCR
{
	Orvix.UDPSocket.1 = s 'UDPSocket Class'
	{
		CLSID = s '{C3933D1C-BA25-4AF8-9B82-28FE2E711609}'
	}
	Orvix.UDPSocket = s 'UDPSocket Class'
	{
		CLSID = s '{C3933D1C-BA25-4AF8-9B82-28FE2E711609}'
		CurVer = s 'Orvix.UDPSocket.1'
	}
	NoRemove CLSID
	{
		ForceRemove {C3933D1C-BA25-4AF8-9B82-28FE2E711609} = s 'UDPSocket Class'
		{
			ProgID = s 'Orvix.UDPSocket.1'
			VersionIndependentProgID = s 'Orvix.UDPSocket'
			InprocServer32 = s '%MODULE%'
			{
				val ThreadingModel = s 'Both'
			}
			TypeLib = s '{6A405C31-6786-11D2-B4B0-32E5F0000000}'
		}
	}
}
)";

}  // namespace sockets

// The type library: its dispatch tables live in the module; the key names the module.
SONITRAK_COM_MODULE_SCRIPT(R"(HKCR
{
	NoRemove TypeLib
	{
		ForceRemove {6A405C31-6786-11D2-B4B0-32E5F0000000}
		{
			'1.0' = s 'Sockets 1.0 Type Library'
			{
				'0'
				{
					linux = s '%MODULE%'
				}
				FLAGS = s '0'
			}
		}
	}
}
)")

using sockets::CRWSocket;
using sockets::CServerSocket;
using sockets::CSocketFactory;
using sockets::CUDPSocket;

// Each entry adds a class to the module's object map, through which the exported entry points
// create objects by CLSID.
OBJECT_ENTRY_AUTO(CLSID_SocketFactory, CSocketFactory)
OBJECT_ENTRY_AUTO(CLSID_RWSocket, CRWSocket)
OBJECT_ENTRY_AUTO(CLSID_ServerSocket, CServerSocket)
OBJECT_ENTRY_AUTO(CLSID_UDPSocket, CUDPSocket)

SONITRAK_COM_MODULE_ENTRY_POINTS()
