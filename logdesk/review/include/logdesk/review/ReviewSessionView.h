#pragma once
// The window side of the batched review sessions.
#include <string>
#include <vector>

#include "logdesk/model/Records.h"
#include "wintypes.h"

class CWnd;

namespace logdesk {

// What a batched review session needs of the window that shows its batches.
class ReviewSessionView {
public:
    virtual ~ReviewSessionView() = default;
    // The owner of the verifier choice.
    virtual CWnd* Window() = 0;
    // Empties the review list, then lists a batch's rows.
    virtual void ClearReviewList() = 0;
    virtual void ShowReviewRows(const std::vector<ReviewRow>& rows) = 0;
    // Whether every row of the batch shown was reviewed.
    virtual bool AllReviewRowsVisited() const = 0;
    // The name of the verifier whose work is shown ("" for none).
    virtual void ShowVerifierName(const std::u16string& name) = 0;
    // A message box over the window; its answer.
    virtual int ShowSessionMessage(const char16_t* text, UINT type) = 0;
};

}  // namespace logdesk
