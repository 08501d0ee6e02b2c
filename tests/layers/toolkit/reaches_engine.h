// A lower layer reaching up: the one include the check must report.
#include "engine/board.h"
#include "platform/ui/window.h"
