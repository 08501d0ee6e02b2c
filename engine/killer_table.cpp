#include "engine/killer_table.h"

namespace engine {

KillerTable& Killers() {
    static KillerTable table;
    return table;
}

}  // namespace engine
