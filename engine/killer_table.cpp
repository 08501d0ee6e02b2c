#include "engine/killer_table.h"

namespace engine {

KillerTable g_killer_table;

}  // namespace engine
