#pragma once

namespace net {

class CMessage;

// Receives the records of the connection and the news of its loss: the
// network dialog that is open, or the game's network side.
class NetListener {
public:
    virtual ~NetListener() = default;
    virtual void OnNetMessage(const CMessage& message) = 0;
    // The peer closed, the connection broke or the peer broke the protocol.
    virtual void OnConnectionLost() = 0;
};

}  // namespace net
