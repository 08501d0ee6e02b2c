#pragma once
#include "platform/ui/window.h"

// A window class two steps down from Window, its base list wrapped.
class Panel : public plat::Window {};
class ScorePanel final : public Panel {};
struct Score {};
