#pragma once
// The titling state of the window: the two pick-list plug-ins, the one the window titles with now
// with its segment type and junk list mode, the pair switching titling on and off in both, and
// whether the last type-and-title write went through.
#include "logdesk/dialogs/PickListRun.h"
#include "logdesk/mainwindow/PickList.h"
#include "logdesk/mainwindow/PickListPair.h"

namespace logdesk {

class Titling {
public:
    Titling() = default;
    Titling(const Titling&) = delete;
    Titling& operator=(const Titling&) = delete;

    // The current pick list, its segment type and junk list mode, as they were when this was made;
    // put back when it goes unless Keep() was called. Lets a switch wait until the reviewer has
    // chosen, and lets titling elsewhere leave the review's pick list in place.
    class Keeper {
    public:
        explicit Keeper(Titling& titling)
            : m_titling(titling), m_pickList(titling.m_current), m_type(titling.m_type),
              m_junkListMode(titling.m_junkListMode) {}
        Keeper(const Keeper&) = delete;
        Keeper& operator=(const Keeper&) = delete;
        ~Keeper() {
            if (m_restore) m_titling.Use(m_pickList, m_type, m_junkListMode);
        }
        void Keep() { m_restore = false; }

    private:
        Titling& m_titling;
        PickList m_pickList;
        int m_type;
        bool m_junkListMode;
        bool m_restore = true;
    };

    // Makes the plug-in of the segment type current (the spot one in junk list mode for junk);
    // false, changing nothing, for a type no plug-in titles.
    bool SelectPickList(int segmentType);
    // Makes the pick list current with its type and junk list mode.
    void Use(const PickList& pickList, int segmentType, bool junkListMode);
    // A title's values and captions from the plug-in; when it cannot give them together, as many
    // placeholders as it has fields, with the captions it gives one by one. False then.
    static bool GetElementFields(ISonitrakPickList* pickList, int titleId, FieldTexts& values, FieldTexts& captions);
    // Lets go of every plug-in, the pair's first.
    void Release();

    PickList& Music() { return m_music; }
    PickList& Spot() { return m_spot; }
    PickList& Current() { return m_current; }
    const PickList& Music() const { return m_music; }
    const PickList& Spot() const { return m_spot; }
    const PickList& Current() const { return m_current; }
    PickListPair& Pair() { return m_pair; }
    int Type() const { return m_type; }
    void SetType(int segmentType) { m_type = segmentType; }
    bool JunkListMode() const { return m_junkListMode; }
    bool LastTitleWriteSucceeded() const { return m_titleWriteSucceeded; }
    void SetTitleWriteSucceeded(bool succeeded) { m_titleWriteSucceeded = succeeded; }

private:
    PickList m_music;
    PickList m_spot;
    PickList m_current;
    PickListPair m_pair;
    int m_type = 0;
    bool m_junkListMode = false;
    bool m_titleWriteSucceeded = false;
};

}  // namespace logdesk
