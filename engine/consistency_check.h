#pragma once

namespace engine {

// Reports a broken internal invariant (expression, source name, line) on
// standard error and stops the program: continuing would corrupt the game.
[[noreturn]] void ConsistencyFailure(const char* expression, const char* source, int line);

}  // namespace engine

#define QV_CHECK(expr, source) ((expr) ? static_cast<void>(0) : ::engine::ConsistencyFailure(#expr, source, __LINE__))

// As QV_CHECK, reporting `text` for the expression: for reports whose text is
// fixed to the letter, since the formatter respaces `expr` but never a string.
#define QV_CHECK_TEXT(expr, text, source) \
    ((expr) ? static_cast<void>(0) : ::engine::ConsistencyFailure(text, source, __LINE__))
