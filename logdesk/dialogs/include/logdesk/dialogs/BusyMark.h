#pragma once
// A mark that one action runs, held for the action's length by a scope that gives it back however
// the action ends. The main window owns the workstation's one busy mark (a titling, a row review or
// a query of a list, in the window or in any of its dialogs); a piece with an action of its own to
// keep from running twice owns a mark of its own.

namespace logdesk {

class BusyMark {
public:
    BusyMark() = default;
    BusyMark(const BusyMark&) = delete;
    BusyMark& operator=(const BusyMark&) = delete;

    // Whether an action holds the mark.
    explicit operator bool() const { return m_held; }

    // Holds the mark while it lives, when no other action held it; one made while the mark was held
    // holds nothing (false) and leaves the mark to its holder.
    class Hold {
    public:
        explicit Hold(BusyMark& mark) : m_mark(mark), m_holds(!mark.m_held) {
            if (m_holds) m_mark.m_held = true;
        }
        ~Hold() {
            if (m_holds) m_mark.m_held = false;
        }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

        explicit operator bool() const { return m_holds; }

    private:
        BusyMark& m_mark;
        const bool m_holds;
    };

private:
    bool m_held = false;
};

}  // namespace logdesk
