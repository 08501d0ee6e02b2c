#pragma once

namespace app {

// Where the document posts the "WAVE" ids of move sounds and speech. The
// application fills it with its sound thread; posting never waits and the
// sounds play one at a time in the order posted.
class SoundQueue {
public:
    virtual ~SoundQueue() = default;
    virtual void PostSound(int id) = 0;
};

class NullSoundQueue final : public SoundQueue {
public:
    void PostSound(int) override {}
};

}  // namespace app
