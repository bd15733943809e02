#pragma once
// Titling in the window: the two pick-list plug-ins with their set-up, the one the window titles
// with now with its segment type and junk list mode, the pair switching titling on and off in
// both, the playback position they are fed, the pick-list run over the current record with the
// writes its end asks for (made by titling's own writers, a split's among them), and whether the
// last type-and-title write went through.
#include <vector>

#include "afxwin.h"
#include "logdesk/backend/TitleWrites.h"
#include "logdesk/dialogs/TitlingLink.h"
#include "logdesk/dialogs/PickListRun.h"
#include "logdesk/dialogs/PlugInLink.h"
#include "logdesk/review/InactivityTimer.h"
#include "logdesk/review/PickList.h"
#include "logdesk/review/PickListPair.h"
#include "logdesk/review/SplitWrites.h"
#include "logdesk/review/TitlingWrites.h"
#include "logdesk/model/Records.h"
#include "logdesk/session/AdminParameters.h"

namespace logdesk {

// What titling needs of the window: besides what its writes and a split's need (the record, who
// reviews, the owner of its boxes and the parameters), playback and the reviewer's timer and
// rights.
class TitlingHost : public SplitWritesHost {
public:
    virtual InactivityTimer& Inactivity() = 0;
    virtual void StopPlayback() = 0;
    // Plays the item in the day from dayStart; throws a framework exception when its audio is
    // missing. False when nothing plays because the machine has no sound output.
    virtual bool PlayForTitling(const COleDateTime& dayStart, const COleDateTime& start, const COleDateTime& end,
                                int station) = 0;
    virtual int OriginalMarketOf(int stationId) const = 0;
    virtual bool CheckVerifyRight(SegmentType segmentType) = 0;
};

// Where a title's new field values are shown: the review list's rows of that title.
class TitleFieldsView {
public:
    virtual ~TitleFieldsView() = default;
    virtual void ReplaceTitleFields(int oldTitleId, int newTitleId, const FieldTexts& values) = 0;
};

class Titling : public TitlingLink, public PlugInLink {
public:
    explicit Titling(TitlingHost& host) : m_host(host) {}
    Titling(const Titling&) = delete;
    Titling& operator=(const Titling&) = delete;

    // The current pick list, its segment type and junk list mode, as they were when this was made;
    // put back when it goes unless Keep() was called. Lets a switch wait until the reviewer has
    // chosen, and lets titling elsewhere leave the review's pick list in place. When a keeper made
    // meanwhile was kept (a search typed in a dialog that keeps the pick list showed a new list),
    // its choice is the one put back: the older one would leave the new list's rows with a pick
    // list that is not theirs.
    class Keeper {
    public:
        explicit Keeper(Titling& titling)
            : m_titling(titling), m_pickList(titling.m_current), m_type(titling.m_type),
              m_junkListMode(titling.m_junkListMode), m_keptBefore(titling.m_keptChoices) {}
        Keeper(const Keeper&) = delete;
        Keeper& operator=(const Keeper&) = delete;
        ~Keeper() {
            if (!m_restore) return;
            if (m_titling.m_keptChoices == m_keptBefore) {
                m_titling.Use(m_pickList, m_type, m_junkListMode);
            } else {
                const KeptChoice kept = m_titling.m_lastKept;
                m_titling.Use(kept.pickList, kept.type, kept.junkListMode);
            }
        }
        void Keep() {
            m_restore = false;
            ++m_titling.m_keptChoices;
            m_titling.m_lastKept = {m_titling.m_current, m_titling.m_type, m_titling.m_junkListMode};
        }

    private:
        Titling& m_titling;
        PickList m_pickList;
        SegmentType m_type;
        bool m_junkListMode;
        unsigned m_keptBefore;
        bool m_restore = true;
    };

    // Creates the plug-ins the parameters name a ProgID for, for the session's site and user with
    // the user's rights, and attaches the pair to them.
    void SetUpPlugIns(const AdminParameterSet& parameters, const UserRights& rights);
    // A new password of the session goes to each plug-in there is.
    void UsePassword(const _bstr_t& password);

    // Makes the plug-in of the segment type current (the spot one in junk list mode for junk);
    // false, changing nothing, for a type no plug-in titles.
    bool SelectPickList(SegmentType segmentType) override;
    std::shared_ptr<void> KeepCurrent() override { return std::make_shared<Keeper>(*this); }
    // Makes the pick list current with its type and junk list mode.
    void Use(const PickList& pickList, SegmentType segmentType, bool junkListMode);
    // A title's values and captions from the plug-in; when it cannot give them together, as many
    // placeholders as it has fields, with the captions it gives one by one. False then.
    bool GetElementFields(ISonitrakPickList* pickList, int titleId, FieldTexts& values, FieldTexts& captions) override;
    // A run's new fields: the values of `newTitleId` read from the plug-in that ran into
    // `newValues`; whether the title changed or, for the same titled item, the fields compared for
    // its type did.
    bool ReadChangedFields(ISonitrakPickList* pickList, SegmentType segmentType, int titleId, int newTitleId,
                           const FieldTexts& oldValues, FieldTexts& newValues);
    // A title's values and captions from the plug-in that titles its (titled) segment type.
    bool GetTitleFields(SegmentType segmentType, int titleId, FieldTexts& values, FieldTexts& captions);
    // Runs the current pick list over the current record and writes what its end asks for;
    // returns the action code (kPickListNotRun when the reviewer gave up before it opened).
    int DoPickList(PickListRun& run) override;
    // Lets go of every plug-in, the pair's first.
    void Release();
    // The playback position goes to each plug-in there is.
    void FeedPosition(int region, const COleDateTime& point, const COleDateTimeSpan& elementTime);
    // The view a title's new fields go to when a run keeps the title (none at first).
    void ShowFieldsIn(TitleFieldsView* view) { m_fieldsView = view; }

    ISonitrakPickList* MusicPickList() override { return m_music.Get(); }
    ISonitrakPickList* SpotPickList() override { return m_spot.Get(); }

    PickList& Music() { return m_music; }
    PickList& Spot() { return m_spot; }
    PickList& Current() { return m_current; }
    const PickList& Music() const { return m_music; }
    const PickList& Spot() const { return m_spot; }
    const PickList& Current() const { return m_current; }
    PickListPair& Pair() { return m_pair; }
    SegmentType Type() const { return m_type; }
    void SetType(SegmentType segmentType) { m_type = segmentType; }
    bool JunkListMode() const override { return m_junkListMode; }
    bool LastTitleWriteSucceeded() const override { return m_titleWriteSucceeded; }

private:
    // Opens the dialog for the run's title; fills the run's action, times, new title and values.
    void RunPickListDialog(PickListRun& run, SegmentType pickListType, AirplayRow& current, bool formatAllowed);
    // Writes the run's new title under the new type (the old title is the run's title id).
    void ChangeTypeTitle(SegmentType newSegmentType, PickListRun& run);
    // The item becomes the new type and title; a refusal shows its box and leaves the write
    // marked as failed.
    void SendChangeTypeTitle(SegmentType newSegmentType, int newTitleId, bool titleInfoChanged, DATE start, DATE end,
                             std::vector<int>& splitData);
    bool VerifyingVerifier() const { return m_host.ReviewWriter().verifyVerifier; }

    TitlingHost& m_host;
    TitlingWrites m_writes{m_host};
    SplitWrites m_split{m_host};
    TitleFieldsView* m_fieldsView = nullptr;
    PickList m_music;
    PickList m_spot;
    PickList m_current;
    PickListPair m_pair;
    SegmentType m_type = kSegmentNone;
    bool m_junkListMode = false;
    bool m_titleWriteSucceeded = false;
    // How many keepers were kept, and the choice the last one kept: newer than what a keeper
    // made before it holds.
    struct KeptChoice {
        PickList pickList;
        SegmentType type = kSegmentNone;
        bool junkListMode = false;
    };
    unsigned m_keptChoices = 0;
    KeptChoice m_lastKept;
};

}  // namespace logdesk
