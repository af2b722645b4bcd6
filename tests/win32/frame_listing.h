#pragma once

#include <ostream>

namespace Velmora::Testing {

// Writes, for a fixed table of canvas sizes, phases and step sequences, every
// shape of every frame and every phase the core computes, one line each, with
// each line naming its case. Two builds of the core agree exactly when their
// listings are equal.
void WriteFrameListing(std::ostream& out);

} // namespace Velmora::Testing
