#pragma once
// The literal reference engine (see engine.h); one file per comparison.
#include "engine.h"

namespace printmatch::reference {

CompareResult CompareOrdered(const CompareRequest& request);
CompareResult CompareOrderedByBitCount(const CompareRequest& request);
CompareResult CompareUnordered(const CompareRequest& request, bool byBitCount);
SanityResult SanityCheck(Bytes afp);
ProbesResult BestProbes(Bytes afp, int32_t maxProbesBack);
uint32_t SelfSimilarity(Bytes afp, uint32_t minAcceptScore);

}  // namespace printmatch::reference
