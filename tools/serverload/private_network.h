#pragma once
// A network of this process's own in which the documentation prefix
// 2001:db8::/32 is all on loopback, so that clients can connect from as
// many IPv6 hosts and networks as they like. Threads and processes started
// after entering it are inside it too.
#include <sched.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace serverload {

// An address of that prefix: its network (/48) and subnet (/64) numbers and
// the host part.
inline std::string Ipv6Host(int network, int subnet, int host) {
    char text[64];
    std::snprintf(text, sizeof text, "2001:db8:%x:%x::%x", network, subnet, host);
    return text;
}

// False with the reason when this process may not have a network of its
// own (that needs the administrator's right over networks).
inline bool EnterPrivateNetwork(std::string& why) {
    if (unshare(CLONE_NEWNET) != 0) {
        why = std::string("cannot make a network of its own: ") + std::strerror(errno);
        return false;
    }
    if (std::system("ip link set lo up && ip -6 route add local 2001:db8::/32 dev lo") != 0) {
        why = "cannot set up loopback in the private network (is `ip` installed?)";
        return false;
    }
    return true;
}

}  // namespace serverload
