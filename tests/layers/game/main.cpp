// The program on top of the layers may include every one of them.
#include "net/connection.h"
