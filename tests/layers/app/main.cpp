// The program's composition root may include every layer.
#include "net/connection.h"
