// sonitrak-recorder: one recorder's storage server (ports 4011, 4010), video server (4009),
// field-recorder channel list (4006) and plain proxy-port listeners (4000-4002) on one loopback
// address, for tests and the demo.
//
//   sonitrak-recorder serve --address A|auto --key-file F [--log F] [--stations 7,42]
//       [--start FILETIME] [--length SECONDS] [--still-every SECONDS] [--large-stills] [--speech TEXT]
//       [--start-offset UNITS] [--close-after-audio BYTES] [--reset-after-audio BYTES] [--silent]
//       [--silent-from-connection N] [--stall-after N] [--accept-late-from N] [--strict]
//       [--block-length 27|huge|negative] [--cut-block] [--wrong-jpeg-count] [--second-frame-time T]
//       [--parent-pid PID]
//       [--inactive-stations 42] [--channel-reply 12|9|unknown|short|oversized] [--closed-ports 4002]
//   sonitrak-recorder token --key-file F --station N --time FILETIME
//
// "serve" prints "listening on <address> start <FILETIME>" once all its ports listen.
#include <sys/prctl.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <string>

#include <unistd.h>

#include "server.h"
#include "tokens.h"

namespace {

// Exit status 2 marks a usage error; main uses 1 when binding fails or the parent check fails.
int Usage(const char* why) {
    std::fprintf(stderr, "sonitrak-recorder: %s\nUsage: sonitrak-recorder serve|token ... (see the source's head)\n", why);
    return 2;
}

// Accepts only a whole base-10 number. An empty text, trailing characters as in "12x", or a value
// out of long long's range (errno set) all fail, and *value is left untouched.
bool ParseInt(const std::string& text, int64_t* value) {
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno || end == text.c_str() || *end) return false;
    *value = v;
    return true;
}

// The local wall clock as a FILETIME, whole seconds.
int64_t LocalNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // timegm reads the local broken-down time as if it were UTC, so the seconds carry the local
    // offset. Adding the constant and scaling by kUnitsPerSecond gives a FILETIME count.
    return (static_cast<int64_t>(timegm(&local)) + 11644473600LL) * recorder::kUnitsPerSecond;
}

}  // namespace

// After the command come "--name value" pairs or bare switches. A repeated name overwrites its
// earlier value, and any word not starting with "--" ends the run with a usage error.
int main(int argc, char** argv) {
    if (argc < 2) return Usage("no command");
    const std::string command = argv[1];
    std::map<std::string, std::string> args;
    for (int i = 2; i < argc; ++i) {
        std::string key = argv[i];
        if (key.rfind("--", 0) != 0) return Usage(("unexpected " + key).c_str());
        // Only these five switches take no value and are stored as "1". Every other option takes
        // the next argument, even one that itself starts with "--".
        static const char* flags[] = {"--large-stills", "--silent", "--cut-block", "--wrong-jpeg-count", "--strict"};
        bool flag = false;
        for (const char* f : flags) flag = flag || key == f;
        if (flag) {
            args[key] = "1";
        } else {
            if (i + 1 >= argc) return Usage((key + " needs a value").c_str());
            args[key] = argv[++i];
        }
    }
    // Sets *out to the fallback first, then returns true when the option is absent or parses. A
    // bad value returns false and leaves *out at the fallback.
    auto number = [&](const std::string& key, int64_t fallback, int64_t* out) {
        *out = fallback;
        auto it = args.find(key);
        return it == args.end() || ParseInt(it->second, out);
    };
    // Both commands need the key: token seals with it, and serve opens the tokens sent to the
    // storage request port.
    if (!args.count("--key-file")) return Usage("--key-file is needed");
    std::string error;
    auto sealer = recorder::TokenSealer::FromKeyFile(args["--key-file"], &error);
    if (!sealer) return Usage(error.c_str());

    if (command == "token") {
        int64_t station = 0, time = 0;
        if (!args.count("--station") || !args.count("--time") || !number("--station", 0, &station) ||
            !number("--time", 0, &time))
            return Usage("token needs --station N and --time FILETIME");
        std::printf("%s\n", sealer->Seal({static_cast<int32_t>(station), time}).c_str());
        return 0;
    }
    if (command != "serve") return Usage(("unknown command " + command).c_str());

    recorder::ServerOptions options;
    int64_t value = 0;
    // The length is parsed first because the default start depends on it. With 120 s, the
    // recording runs from now minus 1,200,000,000 units up to now.
    if (!number("--length", 120, &value) || value < 1) return Usage("--length needs a positive number of seconds");
    options.recording.lengthSeconds = value;
    if (!number("--start", LocalNow() - value * recorder::kUnitsPerSecond, &options.recording.start))
        return Usage("--start needs a FILETIME");
    if (!number("--still-every", 1, &value) || value < 1) return Usage("--still-every needs a positive number");
    options.recording.stillEverySeconds = static_cast<int>(value);
    options.recording.largeStills = args.count("--large-stills") > 0;
    // Parses a comma list that has no empty entries: "7,42" gives {7, 42}, while "", "7," or
    // "7,,42" fail because ParseInt refuses an empty piece. The list replaces whatever
    // ServerOptions held.
    if (args.count("--stations")) {
        options.stations.clear();
        std::string list = args["--stations"];
        size_t at = 0;
        while (at <= list.size()) {
            const size_t comma = std::min(list.find(',', at), list.size());
            if (!ParseInt(list.substr(at, comma - at), &value)) return Usage("--stations needs numbers");
            options.stations.push_back(static_cast<int>(value));
            at = comma + 1;
        }
    }
    // Uses the same comma parsing for the other two lists. An absent option keeps the default list
    // and counts as success.
    const auto numbers = [&](const char* key, std::vector<int>* out) {
        if (!args.count(key)) return true;
        out->clear();
        const std::string& list = args[key];
        size_t at = 0;
        while (at <= list.size()) {
            const size_t comma = std::min(list.find(',', at), list.size());
            int64_t n = 0;
            if (!ParseInt(list.substr(at, comma - at), &n)) return false;
            out->push_back(static_cast<int>(n));
            at = comma + 1;
        }
        return true;
    };
    if (!numbers("--inactive-stations", &options.inactiveStations) || !numbers("--closed-ports", &options.closedPorts))
        return Usage("--inactive-stations and --closed-ports need numbers");
    // Only the channel-list port and the plain ports may stay closed; Bind always opens the
    // storage and video ports.
    for (const int port : options.closedPorts)
        if (port != 4006 && (port < 4000 || port > 4002)) return Usage("--closed-ports takes 4000-4002 and 4006");
    if (args.count("--channel-reply")) {
        const std::string& kind = args["--channel-reply"];
        using recorder::ChannelReply;
        if (kind == "12") options.channelReply = ChannelReply::Current;
        else if (kind == "9") options.channelReply = ChannelReply::Pre29;
        else if (kind == "unknown") options.channelReply = ChannelReply::UnknownId;
        else if (kind == "short") options.channelReply = ChannelReply::Short;
        else if (kind == "oversized") options.channelReply = ChannelReply::Oversized;
        else return Usage("--channel-reply needs 12, 9, unknown, short or oversized");
    }
    // Absent switches keep -1, which the server reads as off, or 0 for the start offset.
    recorder::Faults& f = options.faults;
    if (!number("--start-offset", 0, &f.startOffset) || !number("--close-after-audio", -1, &f.closeAfterAudio) ||
        !number("--reset-after-audio", -1, &f.resetAfterAudio) ||
        !number("--silent-from-connection", -1, &f.silentFrom) || !number("--stall-after", -1, &f.stallAfter) ||
        !number("--accept-late-from", -1, &f.acceptLateFrom))
        return Usage("a fault switch needs a number");
    if (args.count("--second-frame-time")) {
        if (!ParseInt(args["--second-frame-time"], &value)) return Usage("--second-frame-time needs a FILETIME");
        f.secondFrameTime = value;
    }
    f.silent = args.count("--silent") > 0;
    options.conduct.strict = args.count("--strict") > 0;
    f.cutBlock = args.count("--cut-block") > 0;
    f.wrongJpegCount = args.count("--wrong-jpeg-count") > 0;
    // "huge" is one byte over 16 MiB and "negative" is -1. Either value replaces only the first
    // video block's length field.
    if (args.count("--block-length")) {
        const std::string& kind = args["--block-length"];
        if (kind == "huge")
            f.blockLength = (16 << 20) + 1;
        else if (kind == "negative")
            f.blockLength = -1;
        else if (ParseInt(kind, &value))
            f.blockLength = static_cast<int32_t>(value);
        else
            return Usage("--block-length needs a number, huge or negative");
    }
    if (args.count("--speech")) options.recording.speech = args["--speech"];
    if (args.count("--log")) options.logFile = args["--log"];
    const std::string address = args.count("--address") ? args["--address"] : "auto";

    // A test that dies never leaves its peer behind holding the ports.
    if (args.count("--parent-pid")) {
        // Checking the parent after prctl covers a parent that died before the death signal was
        // set: the child would then have another parent and exits at once.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (std::to_string(getppid()) != args["--parent-pid"]) return 1;
    }
    // Ignoring SIGPIPE turns a write to a closed pipe or socket into an EPIPE error instead of
    // ending the process.
    std::signal(SIGPIPE, SIG_IGN);
    // Read before options is moved into the server, so the printed start matches the recording.
    const int64_t start = options.recording.start;
    recorder::RecorderServer server(std::move(options), std::move(sealer));
    // Every port listens before the line is printed, so whoever reads the line can connect at
    // once. An empty result means no address could hold all the ports.
    const std::string bound = server.Bind(address, &error);
    if (bound.empty()) {
        std::fprintf(stderr, "sonitrak-recorder: %s\n", error.c_str());
        return 1;
    }
    std::printf("listening on %s start %lld\n", bound.c_str(), static_cast<long long>(start));
    // The flush is needed because under RecorderProcess stdout is a pipe, where the line would
    // stay buffered while Serve runs forever.
    std::fflush(stdout);
    server.Serve();
}
