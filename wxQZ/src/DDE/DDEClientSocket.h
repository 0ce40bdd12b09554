#pragma once

#include "DDESocket.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <sys/types.h>

namespace wxQZ {

// A client's end of a connection whose every wait ends at a deadline.
class DDEClientSocket {
public:
    using Clock = std::chrono::steady_clock;

    // How the last read or write went.
    enum State {
        OK,
        ENDED, // the server closed the connection after reading all that was sent
        LOST, // the server went away with sent bytes unread, or the connection failed
        LATE // the deadline passed
    };

    // Answers are short; a longer one is no answer of a server of ours.
    static constexpr std::size_t MAX_REPLY_BYTES = 65536;

    // Connects to the socket and asks for the topic; false when there is no server, it
    // is not the user's, it refuses the topic or does not answer by the deadline.
    bool Open(const std::string& socketPath, const std::string& topic, Clock::time_point deadline);
    void Close();
    bool IsOpen() const { return m_socket.IsOpen(); }
    // Whether the server has closed its end or sent what nobody asked for.
    bool HasEnded() const;

    bool Write(const std::string& bytes, Clock::time_point deadline);
    // Waits until the server has read everything written. False when the deadline passed
    // (LATE) or the server ended first: ENDED when it had read everything, LOST when not.
    bool WaitUntilRead(Clock::time_point deadline);
    // A request's answer: 8 and its data, or 9. False when none came.
    bool ReadReply(std::string& data, bool& refused, Clock::time_point deadline);

    State GetState() const { return m_state; }

private:
    bool ReadExactly(void* buffer, std::size_t count, Clock::time_point deadline);
    // Moves `count` bytes by `move` (a send or receive after `done` bytes), waiting for
    // the socket's `events` while it is not ready.
    bool Transfer(std::size_t count, short events, Clock::time_point deadline,
        const std::function<ssize_t(std::size_t done)>& move);
    bool Wait(short events, Clock::time_point deadline);

    Descriptor m_socket;
    State m_state = OK;
};

} // namespace wxQZ
