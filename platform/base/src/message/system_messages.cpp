/*
 * Finds built-in English message texts by numeric code in one constant table of Win32, WinSock and
 * HRESULT values kept in ascending order. Lookup binary-searches that table for an exact code, and
 * FindSystemMessage adds a second try that takes the low half of a 0x8007xxxx HRESULT as a Win32
 * code. A compile-time check stops the build when the order is broken, which the binary search
 * depends on. Results point at string literals, so callers can hold them for the life of the
 * program and never free them.
 */
#include "system_messages.h"

#include <algorithm>
#include <iterator>

namespace platform::detail {
namespace {

// One table row; text is a string literal, so the pointer handed out stays valid.
struct Entry {
    // Win32, WinSock and HRESULT codes share one unsigned range, so the HRESULTs, having their top
    // bit set, sort after all the small codes.
    DWORD code;
    // Each text ends in "\r\n", which FormatMessage keeps and SystemMessageText strips; some hold
    // inserts, as 317 does with %1 and %2.
    const char* text;
};

// Sorted by code. Texts are the platform's English wording for each code's meaning.
constexpr Entry kMessages[] = {
    // Win32 errors.
    {0, "The operation completed successfully.\r\n"},
    {1, "Incorrect function.\r\n"},
    {2, "The system cannot find the file specified.\r\n"},
    {3, "The system cannot find the path specified.\r\n"},
    {4, "The system cannot open the file.\r\n"},
    {5, "Access is denied.\r\n"},
    {6, "The handle is invalid.\r\n"},
    {8, "Not enough memory resources are available to process this command.\r\n"},
    {9, "The storage control block address is invalid.\r\n"},
    {11, "An attempt was made to load a program with an incorrect format.\r\n"},
    {13, "The data is invalid.\r\n"},
    {14, "Not enough memory resources are available to complete this operation.\r\n"},
    {21, "The device is not ready.\r\n"},
    {24, "The program issued a command but the command length is incorrect.\r\n"},
    {31, "A device attached to the system is not functioning.\r\n"},
    {32, "The process cannot access the file because it is being used by another process.\r\n"},
    {33, "The process cannot access the file because another process has locked a portion of the file.\r\n"},
    {38, "Reached the end of the file.\r\n"},
    {50, "The request is not supported.\r\n"},
    {80, "The file exists.\r\n"},
    {87, "The parameter is incorrect.\r\n"},
    {109, "The pipe has been ended.\r\n"},
    {112, "There is not enough space on the disk.\r\n"},
    {120, "This function is not supported on this system.\r\n"},
    {121, "The semaphore timeout period has expired.\r\n"},
    {122, "The data area passed to a system call is too small.\r\n"},
    {123, "The filename, directory name, or volume label syntax is incorrect.\r\n"},
    {126, "The specified module could not be found.\r\n"},
    {127, "The specified procedure could not be found.\r\n"},
    {145, "The directory is not empty.\r\n"},
    {158, "The segment is already unlocked.\r\n"},
    {161, "The specified path is invalid.\r\n"},
    {170, "The requested resource is in use.\r\n"},
    {183, "Cannot create a file when that file already exists.\r\n"},
    {203, "The system could not find the environment option that was entered.\r\n"},
    {206, "The filename or extension is too long.\r\n"},
    {234, "More data is available.\r\n"},
    {258, "The wait operation timed out.\r\n"},
    {259, "No more data is available.\r\n"},
    {298, "Too many posts were made to a semaphore.\r\n"},
    {317, "The system cannot find message text for message number 0x%1 in the message file for %2.\r\n"},
    {487, "Attempt to access invalid address.\r\n"},
    {681, "The create operation stopped after reaching a symbolic link.\r\n"},
    {995, "The I/O operation has been aborted because of either a thread exit or an application request.\r\n"},
    {996, "Overlapped I/O event is not in a signaled state.\r\n"},
    {997, "Overlapped I/O operation is in progress.\r\n"},
    {998, "Invalid access to memory location.\r\n"},
    {1004, "Invalid flags.\r\n"},
    {1011, "The configuration registry key could not be opened.\r\n"},
    {1012, "The configuration registry key could not be read.\r\n"},
    {1013, "The configuration registry key could not be written.\r\n"},
    {1015, "The registry is corrupted. The structure of one of the files containing registry data is corrupted, or the "
           "system's memory image of the file is corrupted, or the file could not be recovered because the alternate "
           "copy or log was absent or corrupted.\r\n"},
    {1016, "An I/O operation initiated by the registry failed unrecoverably. The registry could not read in, or write "
           "out, or flush, one of the files that contain the system's image of the registry.\r\n"},
    {1017, "The system has attempted to load or restore a file into the registry, but the specified file is not in a "
           "registry file format.\r\n"},
    {1018, "Illegal operation attempted on a registry key that has been marked for deletion.\r\n"},
    {1060, "The specified service does not exist as an installed service.\r\n"},
    {1113, "No mapping for the Unicode character exists in the target multi-byte code page.\r\n"},
    {1168, "Element not found.\r\n"},
    {1223, "The operation was canceled by the user.\r\n"},
    {1317, "The specified account does not exist.\r\n"},
    {1326, "The user name or password is incorrect.\r\n"},
    {1337, "The security ID structure is invalid.\r\n"},
    {1338, "The security descriptor structure is invalid.\r\n"},
    {1359, "An internal error occurred.\r\n"},
    {1400, "Invalid window handle.\r\n"},
    {1460, "This operation returned because the timeout period expired.\r\n"},
    {1500, "The event log file is corrupted.\r\n"},
    {1501, "No event log file could be opened, so the event logging service did not start.\r\n"},
    {1502, "The event log file is full.\r\n"},
    {1722, "The RPC server is unavailable.\r\n"},
    {1804, "The specified datatype is invalid.\r\n"},
    {1812, "The specified image file did not contain a resource section.\r\n"},
    {1813, "The specified resource type cannot be found in the image file.\r\n"},
    {1814, "The specified resource name cannot be found in the image file.\r\n"},
    {1815, "The specified resource language ID cannot be found in the image file.\r\n"},
    {6001, "The specified file could not be decrypted.\r\n"},
    // WinSock errors.
    {10004, "A blocking operation was interrupted by a call to WSACancelBlockingCall.\r\n"},
    {10009, "The file handle supplied is not valid.\r\n"},
    {10013, "An attempt was made to access a socket in a way forbidden by its access permissions.\r\n"},
    {10014, "The system detected an invalid pointer address in attempting to use a pointer argument in a call.\r\n"},
    {10022, "An invalid argument was supplied.\r\n"},
    {10024, "Too many open sockets.\r\n"},
    {10035, "A non-blocking socket operation could not be completed immediately.\r\n"},
    {10036, "A blocking operation is currently executing.\r\n"},
    {10037, "An operation was attempted on a non-blocking socket that already had an operation in progress.\r\n"},
    {10038, "An operation was attempted on something that is not a socket.\r\n"},
    {10039, "A required address was omitted from an operation on a socket.\r\n"},
    {10040, "A message sent on a datagram socket was larger than the internal message buffer or some other network "
            "limit, or the buffer used to receive a datagram into was smaller than the datagram itself.\r\n"},
    {10041, "A protocol was specified in the socket function call that does not support the semantics of the socket "
            "type requested.\r\n"},
    {10042, "An unknown, invalid, or unsupported option or level was specified in a getsockopt or setsockopt call.\r\n"},
    {10043, "The requested protocol has not been configured into the system, or no implementation for it exists.\r\n"},
    {10044, "The support for the specified socket type does not exist in this address family.\r\n"},
    {10045, "The attempted operation is not supported for the type of object referenced.\r\n"},
    {10046, "The protocol family has not been configured into the system or no implementation for it exists.\r\n"},
    {10047, "An address incompatible with the requested protocol was used.\r\n"},
    {10048, "Only one usage of each socket address (protocol/network address/port) is normally permitted.\r\n"},
    {10049, "The requested address is not valid in its context.\r\n"},
    {10050, "A socket operation encountered a dead network.\r\n"},
    {10051, "A socket operation was attempted to an unreachable network.\r\n"},
    {10052, "The connection has been broken due to keep-alive activity detecting a failure while the operation was in "
            "progress.\r\n"},
    {10053, "An established connection was aborted by the software in your host machine.\r\n"},
    {10054, "An existing connection was forcibly closed by the remote host.\r\n"},
    {10055, "An operation on a socket could not be performed because the system lacked sufficient buffer space or "
            "because a queue was full.\r\n"},
    {10056, "A connect request was made on an already connected socket.\r\n"},
    {10057, "A request to send or receive data was disallowed because the socket is not connected and (when sending on "
            "a datagram socket using a sendto call) no address was supplied.\r\n"},
    {10058, "A request to send or receive data was disallowed because the socket had already been shut down in that "
            "direction with a previous shutdown call.\r\n"},
    {10060, "A connection attempt failed because the connected party did not properly respond after a period of time, "
            "or established connection failed because connected host has failed to respond.\r\n"},
    {10061, "No connection could be made because the target machine actively refused it.\r\n"},
    {10064, "A socket operation failed because the destination host was down.\r\n"},
    {10065, "A socket operation was attempted to an unreachable host.\r\n"},
    {10067, "Too many processes are using the Windows Sockets implementation at once.\r\n"},
    {10091, "WSAStartup cannot function at this time because the underlying system it uses to provide network services "
            "is currently unavailable.\r\n"},
    {10092, "The Windows Sockets version requested is not supported.\r\n"},
    {10093, "Either the application has not called WSAStartup, or WSAStartup failed.\r\n"},
    {10101, "Returned by WSARecv or WSARecvFrom to indicate the remote party has initiated a graceful shutdown "
            "sequence.\r\n"},
    {10109, "The specified class was not found.\r\n"},
    {11001, "No such host is known.\r\n"},
    {11002, "This is usually a temporary error during hostname resolution and means that the local server did not "
            "receive a response from an authoritative server.\r\n"},
    {11003, "A non-recoverable error occurred during a database lookup.\r\n"},
    {11004, "The requested name is valid, but no data of the requested type was found.\r\n"},
    // HRESULTs.
    {0x8000000Au, "The data necessary to complete this operation is not yet available.\r\n"},
    {0x8000000Bu, "The operation attempted to access data outside the valid range\r\n"},
    {0x8000000Eu, "A method was called at an unexpected time.\r\n"},
    {0x80004001u, "Not implemented\r\n"},
    {0x80004002u, "No such interface supported\r\n"},
    {0x80004003u, "Invalid pointer\r\n"},
    {0x80004004u, "Operation aborted\r\n"},
    {0x80004005u, "Unspecified error\r\n"},
    {0x8000FFFFu, "Catastrophic failure\r\n"},
    {0x80010001u, "Call was rejected by callee.\r\n"},
    {0x80010105u, "The server threw an exception.\r\n"},
    {0x80010106u, "Cannot change thread mode after it is set.\r\n"},
    {0x80010108u, "The object invoked has disconnected from its clients.\r\n"},
    {0x80020001u, "Unknown interface.\r\n"},
    {0x80020003u, "Member not found.\r\n"},
    {0x80020004u, "Parameter not found.\r\n"},
    {0x80020005u, "Type mismatch.\r\n"},
    {0x80020006u, "Unknown name.\r\n"},
    {0x80020007u, "No named arguments.\r\n"},
    {0x80020008u, "Bad variable type.\r\n"},
    {0x80020009u, "Exception occurred.\r\n"},
    {0x8002000Au, "Out of present range.\r\n"},
    {0x8002000Bu, "Invalid index.\r\n"},
    {0x8002000Cu, "Unknown language.\r\n"},
    {0x8002000Du, "Memory is locked.\r\n"},
    {0x8002000Eu, "Invalid number of parameters.\r\n"},
    {0x8002000Fu, "Parameter not optional.\r\n"},
    {0x80020012u, "Division by zero.\r\n"},
    {0x8002801Du, "Library not registered.\r\n"},
    {0x8002802Bu, "Element not found.\r\n"},
    {0x80040007u, "Uninitialized object\r\n"},
    {0x80040110u, "Class does not support aggregation (or class object is remote)\r\n"},
    {0x80040111u, "ClassFactory cannot supply requested class\r\n"},
    {0x80040150u, "Could not read key from registry\r\n"},
    {0x80040151u, "Could not write key to registry\r\n"},
    {0x80040152u, "Could not find the key in the registry\r\n"},
    {0x80040153u, "Invalid value for registry\r\n"},
    {0x80040154u, "Class not registered\r\n"},
    {0x80040155u, "Interface not registered\r\n"},
    {0x800401F0u, "CoInitialize has not been called.\r\n"},
    {0x800401F1u, "CoInitialize has already been called.\r\n"},
    {0x800401F3u, "Invalid class string\r\n"},
    {0x800401F5u, "Application not found\r\n"},
    {0x800401F8u, "DLL for class not found\r\n"},
    {0x800401F9u, "Error in the DLL\r\n"},
    {0x800401FDu, "Object is not connected to server\r\n"},
    {0x80080005u, "Server execution failed\r\n"},
    {0x80080008u, "Object server is stopping when OLE service contacts it\r\n"},
    {0x80090003u, "Bad Key.\r\n"},
    {0x80090005u, "Bad Data.\r\n"},
};

// Demands strictly rising codes, which rules out duplicates as well as disorder; with a duplicate,
// lower_bound would always return the first row and the second would be dead.
constexpr bool Sorted() {
    // Each row is compared with the one before it, so a table of one or zero rows counts as
    // sorted.
    for (std::size_t i = 1; i < std::size(kMessages); ++i)
        if (kMessages[i - 1].code >= kMessages[i].code) return false;
    return true;
}
// An inserted row out of order or with a repeated code fails here at compile time instead of
// making lookups miss at run time.
static_assert(Sorted(), "the message table must stay sorted by code");

// Binary search over the sorted table, so a lookup costs about log2 of the row count in
// comparisons.
const char* Lookup(DWORD code) {
    // The comparator takes a row and a bare code, so no Entry has to be built for the search;
    // lower_bound yields the first row whose code is not below the one asked for.
    auto found = std::lower_bound(std::begin(kMessages), std::end(kMessages), code,
                                  [](const Entry& e, DWORD c) { return e.code < c; });
    // The equality test is needed because a missing code lands on the next larger one: code 7
    // lands on row 8 and yields null, not the text for 8.
    return (found != std::end(kMessages) && found->code == code) ? found->text : nullptr;
}

}  // namespace

// Tries the exact code first, so a code listed in its own right keeps its own text even when it
// also has the 0x8007xxxx form.
const char* FindSystemMessage(DWORD code) {
    if (const char* text = Lookup(code)) return text;
    // A code such as 0x80070005 that is not listed falls back to its low 16 bits, 5, and yields
    // "Access is denied."; 0x80070000 yields the text for 0.
    if ((code & 0xFFFF0000u) == 0x80070000u) return Lookup(code & 0xFFFFu);
    // Callers turn this null into ERROR_MR_MID_NOT_FOUND or into the "Unknown error" text.
    return nullptr;
}

}  // namespace platform::detail
