// Relative includes count where they land: the first reaches up past the
// folder it names, the second stays in its layer.
#include "../app/document/chess.h"
#include "./piece.h"
