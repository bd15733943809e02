#pragma once
// What a long read reports while it goes through a data set's rows: the wait box's bar, or
// nothing.

namespace logdesk::backend {

class RowProgress {
public:
    virtual ~RowProgress() = default;
    virtual void SetProgressRange(int count) = 0;
    virtual void ResetProgress() = 0;
    virtual void StepProgress() = 0;
};

// For callers with nothing to show.
class NoProgress final : public RowProgress {
public:
    void SetProgressRange(int) override {}
    void ResetProgress() override {}
    void StepProgress() override {}
};

}  // namespace logdesk::backend
