#pragma once
// The scripted pick-list plug-in for tests of its hosts: an ISonitrakPickList object created by
// the two fixed ProgIDs of the song and spot plug-ins, living in the test process.
//
// A PickListPeer registers one side (song or spot) in the test's platform root for its life: its
// class id becomes creatable and the ProgIDs name it. Every object of that side shares the
// peer's script and log:
// - each call and put is logged in order, one line each: "Name(arg, arg)", texts in double
//   quotes, times as "yyyy-mm-dd hh:mm:ss", spans in seconds, the password as ***;
// - each dialog member opens a real modal dialog owned by the window given to InitParameter and
//   returns, once the test ends it (EndOpenDialog, or its "End" button), the next scripted end;
//   without one the end is a skip;
// - the fields of each element are scripted; GetElementFieldValue and the all-fields members
//   answer them (an element without fields has empty values);
// - any member can be made to fail once with an HRESULT and a description as error info;
// - the scripted fields form a title table: SearchByIDAndData matches its NUL-framed patterns
//   ("%" any run, "_" one character, letter case ignored) against the id and the values in
//   order and answers the matching rows, id first, each value followed by a NUL and an empty
//   value given as " "; a wrong number of patterns fails with E_FAIL and a text saying so.
//   ChangeElementField (song) changes the field of that caption; the spot side answers
//   E_NOTIMPL as the spot plug-in does. DeleteAndRecord removes the title.
// The peer belongs to the test's thread, as the objects and their dialogs do.
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "picklist/picklist.h"
#include "windows.h"

namespace picklistpeer {

enum class Side { Music, Spot };

// How the next dialog member ends.
struct DialogEnd {
    LONG action = PickListSkip;
    LONG elementId = 0;
    bool withFingerprint = false;
    std::optional<bool> isDR;        // what IsDR reads afterwards (unchanged when empty)
    std::optional<LONG> trackMap;    // what AudioTrackMapID reads afterwards (unchanged when empty)
    LONG formatId = 0;               // the new format id of the format members
    // The fields of the element the dialog created (SelectElement) or edited (EditElementFields)
    // once it ends; the title table keeps them (unchanged when empty).
    std::optional<std::vector<std::u16string>> fields;
};

struct PeerState;

class PickListPeer {
public:
    explicit PickListPeer(Side side);
    ~PickListPeer();
    PickListPeer(const PickListPeer&) = delete;
    PickListPeer& operator=(const PickListPeer&) = delete;

    // Script.
    void QueueDialogEnd(const DialogEnd& end);
    void SetFields(LONG elementId, std::vector<std::u16string> values);
    void SetCaptions(std::vector<std::u16string> captions);
    // The fields of an element, as the table holds them now (empty when it holds none).
    std::vector<std::u16string> Fields(LONG elementId) const;
    // SearchByIDAndData answers `reply` as it stands (a reply the plug-in got wrong) until
    // cleared with nullopt.
    void SetSearchReply(std::optional<std::u16string> reply);
    // GetFieldsOfMultipleElements hands back a block of only the first `values` values (a
    // plug-in whose array falls short of elements times fields) until cleared with nullopt.
    void ShortenFieldArrays(std::optional<std::size_t> values);
    // The next call of `member` (its name in the interface, "put_EnableTitling" for a put)
    // returns `failure` with `description` as error info.
    void FailNext(const std::string& member, HRESULT failure, const std::u16string& description);
    // The next call of `member` runs `action` before it answers: what its caller shows while it
    // waits for the plug-in.
    void WhenCalled(const std::string& member, std::function<void()> action);
    // Forgets the scripted ends, open and call actions, planned failures, a scripted search reply
    // and the log.
    void ClearScript();
    // The objects answer E_NOINTERFACE when asked for ISonitrakPickList.
    void RefuseInterface(bool refuse);

    // The dialog a member has open (nullptr when none) and ending it as its button does.
    HWND OpenDialog() const;
    bool EndOpenDialog();
    // Runs when a dialog has opened, inside its modal loop, once per dialog in order; a test
    // ends the dialog from it or from a later idle step. A dialog that opens with no action
    // waiting ends at once, so a titling loop never waits on a dialog nobody attends.
    void WhenDialogOpens(std::function<void(HWND dialog)> action);

    // What happened.
    std::vector<std::string> Calls() const;
    // The calls whose names begin with one of `names`, joined by "; ".
    std::string CallsNamed(std::initializer_list<const char*> names) const;
    void ClearCalls();
    std::u16string Site() const;
    std::u16string UserName() const;
    std::u16string Password() const;
    HWND Owner() const;
    int ObjectsCreated() const;

private:
    Side side_;
    std::shared_ptr<PeerState> state_;
};

}  // namespace picklistpeer
