/*
 * Looks up a side's printable name, indexing by the side's number.
 */
#include "engine/side.h"

namespace engine {

const char* SideName(Side s) {
    static const char* const kNames[2] = {"Black", "White"};
    return kNames[s];
}

}  // namespace engine
