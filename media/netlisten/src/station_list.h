#pragma once
// The field recorder's channel list (port 4006): its records and the station list a reply
// adds to: call letters, NUL, name, NUL for every active channel, in the recorder's order.
#include <cstddef>
#include <cstdint>
#include <string>

namespace netlisten {

enum FieldRecorderCmd : int32_t { ListChannels = 1, ChannelInfoPre29Reply = 9, ChannelInfoReply = 12 };

#pragma pack(push, 1)
struct ChannelInfo {
    uint8_t active;
    char callLetters[8];
    char name[392];
};
static_assert(sizeof(ChannelInfo) == 401);

struct ChannelInfoPre29 {
    uint8_t active;
    char callLetters[8];
    char name[8];
};
static_assert(sizeof(ChannelInfoPre29) == 17);
#pragma pack(pop)

// Appends the active records; each text is read only within its field (up to its NUL or the
// field's end).
void AppendActiveStations(std::string& list, const ChannelInfo* records, std::size_t count);
void AppendActiveStations(std::string& list, const ChannelInfoPre29* records, std::size_t count);

}  // namespace netlisten
