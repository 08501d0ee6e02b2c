#pragma once
// A server on loopback with players that log in through raw sockets.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <regex>
#include <string>

#include "raw_client.h"
#include "running_server.h"

namespace servertest {

inline std::string Describe(const std::optional<Record>& r) {
    if (!r) return "nothing";
    return "kind " + std::to_string(r->kind) + " from '" + r->from + "' to '" + r->to + "' text '" +
           server::PayloadText(*r) + "'";
}

// The figure after "label:" on the statistics page; -1 when it is missing.
inline int StatisticFigure(const std::string& page, const std::string& label) {
    std::smatch m;
    return std::regex_search(page, m, std::regex(label + ":([0-9]+)")) ? std::stoi(m[1]) : -1;
}

class ServerTest : public testing::Test {
protected:
    void SetUp() override { server_ = std::make_unique<testsupport::RunningServer>(adjust_); }
    uint16_t Port() const { return server_->Port(); }

    std::unique_ptr<Player> Join(const std::string& name, const std::string& password = "pw") {
        auto p = std::make_unique<Player>(Port(), name, password);
        EXPECT_TRUE(p->logged_in) << name << ": " << Describe(p->answer);
        return p;
    }

    // `to` has received nothing but player lists until a private line that
    // `from` sends now, and `from` nothing but the echo of that line:
    // records are handled in order, so nothing sent earlier is still on its way.
    void ExpectNothingPending(Player& to, Player& from) {
        ASSERT_NE(&to, &from);
        ExpectNothingPending(to, from.client, from.name);
    }
    // The same from a connection that logged in as `from_name` by hand.
    void ExpectNothingPending(Player& to, RawClient& from, const std::string& from_name) {
        from.SendRecord(server::TextRecord(Kind::kChat, from_name, to.name, "fence"));
        auto got = to.client.Next();
        EXPECT_TRUE(got && got->Is(Kind::kChat) && got->from == from_name && server::PayloadText(*got) == "fence")
            << to.name << " got " << Describe(got);
        auto echo = from.Next();
        EXPECT_TRUE(echo && echo->Is(Kind::kChat) && server::PayloadText(*echo) == "fence")
            << from_name << " got " << Describe(echo);
    }

    // The page the server answers to an information request.
    std::string Page(Player& p, const std::string& word) {
        p.SendText(Kind::kServerInfo, "", word);
        auto r = p.client.Next();
        EXPECT_TRUE(r && r->Is(Kind::kServerInfo)) << Describe(r);
        return r ? server::PayloadText(*r) : "";
    }

    // Offers, accepts, and checks both sides saw it: `white` offered.
    void StartGame(Player& white, Player& black) {
        white.Send(Kind::kOffer, black.name);
        auto offer = black.client.Next();
        ASSERT_TRUE(offer && offer->Is(Kind::kOffer) && offer->from == white.name) << Describe(offer);
        black.Send(Kind::kAccept, white.name);
        auto accept = white.client.Next();
        ASSERT_TRUE(accept && accept->Is(Kind::kAccept) && accept->from == black.name) << Describe(accept);
    }

    static Record Move(const std::string& from, const std::string& to, uint8_t from_sq, uint8_t to_sq) {
        Record r = server::PlainRecord(Kind::kMove, from, to);
        r.payload.assign(17, 0);
        r.payload[4] = from_sq;
        r.payload[5] = to_sq;
        r.payload[8] = 7;
        return r;
    }
    static Record Rating(const std::string& from, int32_t change) {
        Record r = server::PlainRecord(Kind::kRating, from, "");
        for (int i = 0; i < 4; ++i) r.payload.push_back(static_cast<uint8_t>(static_cast<uint32_t>(change) >> (8 * i)));
        r.payload.push_back(0);
        return r;
    }

    // Derived fixtures change the configuration in their constructor.
    std::function<void(server::ServerConfig&)> adjust_;
    std::unique_ptr<testsupport::RunningServer> server_;
};

}  // namespace servertest
