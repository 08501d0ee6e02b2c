#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <thread>

#include "app/board/display.h"
#include "app/document/chess.h"
#include "board_geometry.h"
#include "face_on_screen.h"
#include "face_shown.h"
#include "game_driver.h"
#include "net/server_socket.h"
#include "platform/files/current_directory.h"
#include "platform/gfx/blit.h"
#include "platform/gfx/png_writer.h"
#include "platform/settings_path.h"
#include "platform/settings_store.h"
#include "platform/ui/headless.h"
#include "screen_waits.h"
#include "temp_dir.h"
#include "toolkit/picture/skin_image.h"
#include "x_display.h"

extern char** environ;

namespace {

// Between two captures of a wait: short, as a capture is the slow part. Two
// captures taken to see a screen at rest lie further apart than one step of
// the notice's fade (50 ms), so a fade is never taken for rest.
constexpr std::chrono::milliseconds kPollInterval{40};
constexpr std::chrono::milliseconds kStillInterval{60};
// For the server to start, register a player or count a game; there only
// to fail instead of hanging on a busy machine.
constexpr e2e::milliseconds kServerDeadline{30000};

using plat::Point;
using plat::Rect;
using Clock = std::chrono::steady_clock;

// As tall as the face, so the game shows it one to one and the pictures
// compare pixel for pixel.
constexpr plat::Size kScreen{1024, 600};
// A common desktop, where the game enlarges its face.
constexpr plat::Size kFullHd{1920, 1080};
const std::string kGallery = QV_BUILD_DIR "/gallery";
const std::string kRunDir = QV_BUILD_DIR "/app";
constexpr const char* kSettingsKey = "Software\\Brantoft\\Quorvel 20";

// Face places (face coordinates) of what the players touch, from the
// layout scripts: the face's NEW_GAME button, the new-game dialog at
// (280, 140), the connect dialog at (180, 200), the account dialog at
// (200, 190), the offer dialog at (200, 220), and the chat window at
// (148, 11) with its players pane at (346, 24) inside it.
constexpr Point kNewGameButton{696, 160};
constexpr Point kNewGameDialog{280, 140};
constexpr Point kConnectDialog{180, 200};
constexpr Point kAccountDialog{200, 190};
constexpr Point kOfferDialog{200, 220};
constexpr Point kChatWindow{148, 11};
const Point kPass1 = kAccountDialog + Point{126, 84};
const Point kPass2 = kAccountDialog + Point{126, 116};
const Point kAccountOk = kAccountDialog + Point{106, 154};
const Point kAcceptButton = kOfferDialog + Point{52, 108};
const Point kPlayersPane = kChatWindow + Point{346, 24};
// The offer icon of the pane's first row (x 116 to 126 in the pane).
const Point kFirstRowOffer = kPlayersPane + Point{121, 5};
const Rect kFirstRow{kPlayersPane.x, kPlayersPane.y, kPlayersPane.x + 110, kPlayersPane.y + 10};
// Its rating column (x 76 to 106).
const Rect kFirstRating{kPlayersPane.x + 76, kPlayersPane.y, kPlayersPane.x + 106, kPlayersPane.y + 10};
const Rect kMoveList{659, 237, 798, 421};
const Rect kBoardArea{148, 11, 658, 547};
constexpr Point kServerButton{44, 401};
constexpr Point kExitButton{696, 203};
constexpr Point kExitDialog{280, 140};

// a8 = 0 ... h1 = 63.
engine::Square Sq(const char* name) { return engine::Square((8 - (name[1] - '0')) * 8 + (name[0] - 'a')); }

// The centre of a button's picture at its face place.
Point ButtonCentre(const char* picture, Point face_place) {
    tk::CSkinImage image;
    image.LoadJpegResource(picture);
    return face_place + Point{image.GetWidth() / 2, image.GetHeight() / 2};
}

pid_t Spawn(const std::vector<std::string>& argv, int stdout_fd) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (stdout_fd >= 0) posix_spawn_file_actions_adddup2(&actions, stdout_fd, 1);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

void Stop(pid_t& pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    pid = -1;
}

// One line from a pipe, or nothing once timeout_ms have passed.
std::optional<std::string> ReadLine(int fd, int timeout_ms) {
    std::string line;
    const auto end = Clock::now() + std::chrono::milliseconds(timeout_ms);
    while (Clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        char c;
        if (read(fd, &c, 1) != 1) return std::nullopt;
        if (c == '\n') return line;
        line += c;
    }
    return std::nullopt;
}

// A private X server per player: the game's window covers its whole
// desktop, so two players cannot share one screen.
class PrivateDisplay {
public:
    explicit PrivateDisplay(plat::Size screen)
        : screen_(screen), server_(plat::testing::StartXvfb(screen.width, screen.height)) {}
    ~PrivateDisplay() { plat::testing::StopXServer(server_); }
    bool Available() const { return !server_.name.empty(); }
    const std::string& Name() const { return server_.name; }
    plat::Size Screen() const { return screen_; }

private:
    plat::Size screen_;
    plat::testing::XServer server_;
};

// The game server from the build, on a loopback address of its own at the
// port the game always uses, so that it meets no other server here.
class ServerProcess {
public:
    explicit ServerProcess(const std::filesystem::path& data) {
        for (int attempt = 0; attempt < 20 && address_.empty(); ++attempt) {
            const std::string address = "127.83." + std::to_string((getpid() + attempt) % 250 + 1) + "." +
                                        std::to_string((getpid() / 250 + attempt * 7) % 250 + 1);
            int fds[2];
            if (pipe2(fds, O_CLOEXEC) != 0) return;
            pid_ = Spawn({kRunDir + "/server", "--port", std::to_string(net::SERVER_PORT), "--address", address,
                          "--data", data.string()},
                         fds[1]);
            close(fds[1]);
            const auto line = pid_ > 0 ? ReadLine(fds[0], 30000) : std::nullopt;
            close(fds[0]);
            if (line && line->rfind("listening on", 0) == 0)
                address_ = address;
            else
                Stop(pid_);  // the address is taken: another one
        }
    }
    ~ServerProcess() { Stop(pid_); }
    const std::string& Address() const { return address_; }

private:
    pid_t pid_ = -1;
    std::string address_;
};

sockaddr_in LoopbackEndpoint(const std::string& address, int port) {
    sockaddr_in endpoint{};
    endpoint.sin_family = AF_INET;
    endpoint.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, address.c_str(), &endpoint.sin_addr);
    return endpoint;
}

// Whether a server accepts connections at the address and the game's port.
bool Listening(const std::string& address) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in endpoint = LoopbackEndpoint(address, net::SERVER_PORT);
    const bool connected = connect(fd, reinterpret_cast<const sockaddr*>(&endpoint), sizeof endpoint) == 0;
    close(fd);
    return connected;
}

// Whether nothing here holds the game's port at the address.
bool PortFree(const std::string& address) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in endpoint = LoopbackEndpoint(address, net::SERVER_PORT);
    const bool bound = bind(fd, reinterpret_cast<const sockaddr*>(&endpoint), sizeof endpoint) == 0;
    close(fd);
    return bound;
}

// The game's folder as a player has it, except that its "server" is the
// built one on a loopback address of the test's own: the game starts it
// with no options, and a server with none would take port 1301 on every
// address. The server's process id is noted so that a test that fails
// before the game stops it still leaves none behind.
class RunFolderWithServer {
public:
    explicit RunFolderWithServer(const std::filesystem::path& data) {
        for (int attempt = 0; attempt < 20 && address_.empty(); ++attempt) {
            const std::string address = "127.84." + std::to_string((getpid() + attempt) % 250 + 1) + "." +
                                        std::to_string((getpid() / 250 + attempt * 7) % 250 + 1);
            if (PortFree(address)) address_ = address;
        }
        for (const auto& entry : std::filesystem::directory_iterator(kRunDir))
            if (entry.path().filename() != "server")
                std::filesystem::create_symlink(entry.path(), folder_ / entry.path().filename());
        const auto script =
            folder_.Write("server", "#!/bin/sh\necho $$ > '" + (folder_ / "server.pid").string() + "'\nexec '" +
                                        kRunDir + "/server' --port " + std::to_string(net::SERVER_PORT) +
                                        " --address " + address_ + " --data '" + data.string() + "'\n");
        chmod(script.c_str(), 0755);
    }
    ~RunFolderWithServer() {
        const std::string pid = ReadWholeFile(folder_ / "server.pid");
        if (!pid.empty() && Listening(address_)) kill(std::stoi(pid), SIGTERM);
    }
    std::string Path() const { return folder_.path().string(); }
    const std::string& Address() const { return address_; }

private:
    TempDir folder_;
    std::string address_;
};

// Rows of a dialog's face picture where no control lies: the title's, and
// for the chat window the strip under its panes.
struct Band {
    int top, bottom;
};
constexpr Band kTitleBand{2, 36};
constexpr Band kUnderChatPanes{105, 111};

// How far a band of a dialog's face picture is from the screen at the
// dialog's place, as the game shows it there: nothing while the dialog shows.
double DialogDistance(const e2e::FaceOnScreen& face, const plat::Surface& shot, const char* face_picture,
                      Point face_place, Band rows) {
    tk::CSkinImage image;
    image.LoadJpegResource(face_picture);
    if (image.empty()) return 255;
    const plat::Surface& picture = image.AsSurface();
    const int bottom = std::min(rows.bottom, picture.Height());
    if (bottom <= rows.top) return 255;
    plat::Surface band({picture.Width(), bottom - rows.top});
    plat::Canvas canvas(band);
    plat::Copy(canvas, {0, 0}, picture.View(), Rect{0, rows.top, picture.Width(), bottom});
    return face.PictureDistance(shot, band, face_place + Point{0, rows.top});
}

// The game's settings file when its config home is `config_home`.
std::filesystem::path SettingsFileUnder(const std::filesystem::path& config_home) {
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    const std::string before = saved ? saved : "";
    setenv("XDG_CONFIG_HOME", config_home.c_str(), 1);
    auto path = plat::SettingsPathForKey(kSettingsKey);
    if (saved)
        setenv("XDG_CONFIG_HOME", before.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
    return path;
}

// One player: a game process on its own display with settings of its own
// that already name the server and the player.
class Player {
public:
    Player(const PrivateDisplay& display, const std::string& name, const std::string& server,
           const std::string& program_folder = kRunDir)
        : face_(display.Screen()), display_(display.Name()), name_(name) {
        const auto path = SettingsFileUnder(config_.path());
        std::filesystem::create_directories(path.parent_path());
        {
            plat::SettingsStore settings;
            settings.OpenFile(path);
            settings.WriteString("netip\\ip", server);
            settings.WriteString("netip\\name", name);
        }
        Use();
        game_ = std::make_unique<e2e::GameProcess>(program_folder, config_.path().string());
    }

    bool Started() const { return game_ && game_->Started(); }
    const std::string& Name() const { return name_; }
    // Points the driver's tools (xdotool, ffmpeg) at this player's display.
    void Use() const { setenv("DISPLAY", display_.c_str(), 1); }

    // Where this player's screen shows a face place or area.
    Point OnScreen(Point face_point) const { return face_.ToScreen(face_point); }
    Rect OnScreen(const Rect& face_area) const { return face_.ToScreen(face_area); }
    plat::Size Screen() const { return face_.Screen(); }

    plat::Surface Shot() const {
        Use();
        return e2e::CaptureScreen(face_.Screen());
    }
    // Clicks and drags at face places.
    void Click(Point face_point) const {
        Use();
        e2e::Click(OnScreen(face_point));
    }
    void Drag(Point from, Point to) const {
        Use();
        e2e::Drag(OnScreen(from), OnScreen(to));
    }
    void Type(const std::string& text) const {
        Use();
        plat::testing::RunProgram({"xdotool", "type", "--delay", "40", text});
    }
    void MoveAway() const {
        Use();
        e2e::MoveAway();
    }
    // Real key presses through the display, as xdotool names them ("ctrl+r").
    void Key(const std::string& keys) const {
        Use();
        plat::testing::RunProgram({"xdotool", "key", keys});
    }
    // The game's exit status once it has ended, else -1.
    int WaitForExit(int timeout_ms) { return game_->WaitForExit(timeout_ms); }
    void Kill(int signal) { game_->Kill(signal); }

    // Waits until `area` (screen coordinates) differs from `before`: in its
    // mean (a digit in a small area) or in a piece's worth of pixels (one
    // piece moving changes the whole board's mean little).
    std::optional<plat::Surface> WaitForChange(const plat::Surface& before, const Rect& area, int timeout_ms) const {
        constexpr double kMeanChanged = 0.5;
        constexpr int kPiecesPixels = 200;
        const auto end = Clock::now() + std::chrono::milliseconds(timeout_ms);
        while (Clock::now() < end) {
            plat::Surface now = Shot();
            if (e2e::Difference(before, now, area) > kMeanChanged ||
                e2e::ChangedPixels(before, now, area) > kPiecesPixels)
                return now;
            std::this_thread::sleep_for(kPollInterval);
        }
        return std::nullopt;
    }
    // Waits until the dialog with this face picture shows at its place.
    bool WaitForDialog(const char* face_picture, Point face_place, int timeout_ms, Band rows = kTitleBand) const {
        constexpr double kShown = 6.0;
        const auto end = Clock::now() + std::chrono::milliseconds(timeout_ms);
        while (Clock::now() < end) {
            if (DialogDistance(face_, Shot(), face_picture, face_place, rows) < kShown) return true;
            std::this_thread::sleep_for(kPollInterval);
        }
        return false;
    }
    // Waits until the dialog with this face picture no longer shows.
    bool WaitForDialogGone(const char* face_picture, Point face_place, int timeout_ms) const {
        constexpr double kGone = 12.0;
        const auto end = Clock::now() + std::chrono::milliseconds(timeout_ms);
        while (Clock::now() < end) {
            if (DialogDistance(face_, Shot(), face_picture, face_place, kTitleBand) > kGone) return true;
            std::this_thread::sleep_for(kPollInterval);
        }
        return false;
    }
    // Waits until `area` shows the same in two captures in a row.
    std::optional<plat::Surface> WaitForStill(const Rect& area, int timeout_ms) const {
        const auto end = Clock::now() + std::chrono::milliseconds(timeout_ms);
        plat::Surface last = Shot();
        while (Clock::now() < end) {
            std::this_thread::sleep_for(kStillInterval);
            plat::Surface now = Shot();
            if (e2e::Difference(last, now, area) == 0) return now;
            last = std::move(now);
        }
        return std::nullopt;
    }
    // Waits until the face shows (the board painted over the desktop) and
    // the splash over it has come and gone: input waits while it is up.
    bool WaitForFace(int timeout_ms) const {
        Use();
        return e2e::WaitForFace(face_, timeout_ms).has_value();
    }

private:
    TempDir config_;
    e2e::FaceOnScreen face_;
    std::string display_;
    std::string name_;
    std::unique_ptr<e2e::GameProcess> game_;
};

// Both players' screens side by side, the first player on the left.
void SaveBoth(const Player& left, const Player& right, const std::string& step) {
    const plat::Surface a = left.Shot(), b = right.Shot();
    plat::Surface both({a.Width() + b.Width(), std::max(a.Height(), b.Height())});
    plat::Canvas canvas(both);
    plat::Copy(canvas, {0, 0}, a.View(), a.Bounds());
    plat::Copy(canvas, {a.Width(), 0}, b.View(), b.Bounds());
    plat::WritePng(kGallery + "/net_" + step + ".png", both.View());
}

// The stored account of `name` as texts: name, hash, rating, wins, losses,
// stalemates; empty while the player has no account.
std::vector<std::string> AccountOf(const std::filesystem::path& data, const std::string& name) {
    std::vector<std::string> fields;
    sqlite3* db = nullptr;
    sqlite3_stmt* q = nullptr;
    if (sqlite3_open_v2((data / "accounts.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT * FROM accounts WHERE name=?", -1, &q, nullptr) == SQLITE_OK) {
        sqlite3_bind_blob(q, 1, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(q) == SQLITE_ROW) {
            for (int i = 0; i < sqlite3_column_count(q); ++i) {
                fields.emplace_back(reinterpret_cast<const char*>(sqlite3_column_blob(q, i)),
                                    static_cast<size_t>(sqlite3_column_bytes(q, i)));
            }
        }
    }
    sqlite3_finalize(q);
    sqlite3_close(db);
    return fields;
}

class NetworkGameEndToEnd : public ::testing::Test {
protected:
    explicit NetworkGameEndToEnd(plat::Size screen = kScreen) : display_a(screen), display_b(screen) {}

    // Starts both games against the server at `address`, alice's from
    // `alice_folder`, and waits until each shows its face.
    void StartBothGames(const std::string& address, const std::string& alice_folder = kRunDir) {
        players[0] = std::make_unique<Player>(display_a, "alice", address, alice_folder);
        players[1] = std::make_unique<Player>(display_b, "bob", address);
        ASSERT_TRUE(alice().Started() && bob().Started());
        ASSERT_TRUE(alice().WaitForFace(30000)) << "alice's game did not show its face";
        ASSERT_TRUE(bob().WaitForFace(30000)) << "bob's game did not show its face";
    }

    // Opens the connect dialog from the new-game dialog, connects with the
    // stored server and name, and registers with a password typed twice.
    void LogIn(const Player& p, const std::string& step) {
        p.MoveAway();
        p.Click(ButtonCentre("NEW_GAME", kNewGameButton));
        ASSERT_TRUE(p.WaitForDialog("BLACK_WHITE", kNewGameDialog, 15000)) << p.Name() << ": no new-game dialog";
        p.Click(ButtonCentre("NEWNETWORK", kNewGameDialog + Point{65, 144}));
        ASSERT_TRUE(p.WaitForDialog("NET_IP", kConnectDialog, 15000)) << p.Name() << ": no connect dialog";
        SaveBoth(alice(), bob(), step + "_connect");
        p.Click(ButtonCentre("CONNECT", kConnectDialog + Point{122, 124}));
        ASSERT_TRUE(p.WaitForDialog("RegisterDlg", kAccountDialog, 15000)) << p.Name() << ": no account dialog";
        p.Click(kPass1 + Point{40, 9});
        p.Type(kPassword);
        p.Click(kPass2 + Point{40, 9});
        p.Type(kPassword);
        SaveBoth(alice(), bob(), step + "_account");
        p.Click(ButtonCentre("NETMSG_OK", kAccountOk));
        p.MoveAway();
    }

    // Drags a move, waits until the player's own list shows it, then until
    // the opponent's list shows it. A notice still up ends at the press,
    // which goes on to the board.
    void PlayMove(const Player& mover, int turned, const Player& other, const char* from, const char* to) {
        const plat::Surface mover_before = mover.Shot(), other_before = other.Shot();
        mover.Drag(geometry.centres[0][turned][Sq(from).Value()], geometry.centres[0][turned][Sq(to).Value()]);
        mover.MoveAway();
        ASSERT_TRUE(mover.WaitForChange(mover_before, mover.OnScreen(kMoveList), 30000))
            << mover.Name() << " could not play " << from << "-" << to;
        ASSERT_TRUE(other.WaitForChange(other_before, other.OnScreen(kMoveList), 30000))
            << other.Name() << " never saw " << from << "-" << to;
    }

    // Waits until the server has counted bob's win over alice, then until
    // each lobby list shows the other's new rating.
    void ExpectBobsWinCounted(const plat::Surface& alice_playing, const plat::Surface& bob_playing, const char* game) {
        ASSERT_TRUE(e2e::WaitUntil(
            [&] {
                const auto a = AccountOf(data.path(), "alice"), b = AccountOf(data.path(), "bob");
                return a.size() >= 6 && b.size() >= 6 && a[2] == "-2" && b[2] == "2";
            },
            kServerDeadline))
            << "the server did not count " << game;
        EXPECT_EQ(AccountOf(data.path(), "bob")[3], "1");    // a win
        EXPECT_EQ(AccountOf(data.path(), "alice")[4], "1");  // a loss
        EXPECT_TRUE(alice().WaitForChange(alice_playing, alice().OnScreen(kFirstRating), 20000))
            << "alice's list kept bob's rating";
        EXPECT_TRUE(bob().WaitForChange(bob_playing, bob().OnScreen(kFirstRating), 20000))
            << "bob's list kept alice's rating";
    }

    // Both log in, alice first; she offers bob a game from her players
    // pane and he accepts: she plays White.
    void MeetAndAgreeOnAGame(const std::string& alice_step, const std::string& bob_step) {
        ASSERT_NO_FATAL_FAILURE(LogIn(alice(), alice_step));
        ASSERT_TRUE(e2e::WaitUntil([&] { return !AccountOf(data.path(), "alice").empty(); }, kServerDeadline))
            << "alice not registered";
        const Rect first_row = alice().OnScreen(kFirstRow);
        ASSERT_TRUE(alice().WaitForDialog("CHATDLG", kChatWindow, 20000, kUnderChatPanes))
            << "alice's lobby did not open";
        const auto lobby_shown = alice().WaitForStill(first_row, 20000);
        ASSERT_TRUE(lobby_shown) << "alice's players pane never settled";
        ASSERT_NO_FATAL_FAILURE(LogIn(bob(), bob_step));
        ASSERT_TRUE(e2e::WaitUntil([&] { return !AccountOf(data.path(), "bob").empty(); }, kServerDeadline))
            << "bob not registered";
        ASSERT_TRUE(alice().WaitForChange(*lobby_shown, first_row, 20000)) << "bob never appeared in alice's list";

        alice().Click(kFirstRowOffer);
        alice().MoveAway();
        ASSERT_TRUE(bob().WaitForDialog("NET_NEW", kOfferDialog, 20000)) << "bob got no offer";
        bob().Click(ButtonCentre("NET_ACCEPT", kAcceptButton));
        bob().MoveAway();
        ASSERT_TRUE(bob().WaitForDialogGone("NET_NEW", kOfferDialog, 20000)) << "bob's offer dialog stayed";
    }

    // The middle of a square, in face coordinates: a piece there covers it.
    Rect SquareArea(int turned, const char* square) const {
        constexpr int kHalf = 8;
        const Point centre = geometry.centres[0][turned].at(Sq(square).Value());
        return Rect{centre.x - kHalf, centre.y - kHalf, centre.x + kHalf, centre.y + kHalf};
    }

    const Player& alice() const { return *players[0]; }
    const Player& bob() const { return *players[1]; }

    static constexpr const char* kPassword = "knight42";
    // The players point DISPLAY at their own screens; the tests after this
    // one get the shared display back.
    struct DisplayRestorer {
        std::optional<std::string> saved =
            std::getenv("DISPLAY") ? std::optional<std::string>(std::getenv("DISPLAY")) : std::nullopt;
        ~DisplayRestorer() {
            if (saved)
                setenv("DISPLAY", saved->c_str(), 1);
            else
                unsetenv("DISPLAY");
        }
    } display_restorer;
    // In this order so that the games end before their server and displays.
    PrivateDisplay display_a, display_b;
    TempDir data;
    std::unique_ptr<ServerProcess> server;
    e2e::BoardGeometry geometry;
    std::unique_ptr<Player> players[2];
};

// Two players, each with the game on a display of their own, register on a
// running server, meet in the lobby, one offers a game and the other
// accepts, and the fool's mate is played by mouse drags; the server counts
// the result for both. Each step is kept in the gallery.
TEST_F(NetworkGameEndToEnd, TwoPlayersMeetOfferAcceptAndPlayToMate) {
    ASSERT_FALSE(geometry.Empty()) << "the board view could not be made here";
    std::filesystem::create_directories(kGallery);
    if (!display_a.Available() || !display_b.Available()) GTEST_SKIP() << "no Xvfb";
    server = std::make_unique<ServerProcess>(data.path());
    ASSERT_FALSE(server->Address().empty()) << "the server did not start";

    ASSERT_NO_FATAL_FAILURE(StartBothGames(server->Address()));
    SaveBoth(alice(), bob(), "01_started");

    ASSERT_NO_FATAL_FAILURE(LogIn(alice(), "02_alice"));
    ASSERT_TRUE(e2e::WaitUntil([&] { return !AccountOf(data.path(), "alice").empty(); }, kServerDeadline))
        << "alice not registered";
    // The lobby opens with alice alone in it: her players pane is shown, empty.
    const Rect first_row = alice().OnScreen(kFirstRow);
    ASSERT_TRUE(alice().WaitForDialog("CHATDLG", kChatWindow, 20000, kUnderChatPanes)) << "alice's lobby did not open";
    const auto lobby_shown = alice().WaitForStill(first_row, 20000);
    ASSERT_TRUE(lobby_shown) << "alice's players pane never settled";
    const plat::Surface lobby_alone = *lobby_shown;
    SaveBoth(alice(), bob(), "03_alice_in_lobby");

    ASSERT_NO_FATAL_FAILURE(LogIn(bob(), "04_bob"));
    ASSERT_TRUE(e2e::WaitUntil([&] { return !AccountOf(data.path(), "bob").empty(); }, kServerDeadline))
        << "bob not registered";
    ASSERT_TRUE(alice().WaitForChange(lobby_alone, first_row, 20000)) << "bob never appeared in alice's list";
    SaveBoth(alice(), bob(), "05_both_in_lobby");

    // alice offers; bob's offer dialog opens and he accepts.
    alice().Click(kFirstRowOffer);
    alice().MoveAway();
    ASSERT_TRUE(bob().WaitForDialog("NET_NEW", kOfferDialog, 20000)) << "bob got no offer";
    SaveBoth(alice(), bob(), "06_offer");
    bob().Click(ButtonCentre("NET_ACCEPT", kAcceptButton));
    bob().MoveAway();
    ASSERT_TRUE(bob().WaitForDialogGone("NET_NEW", kOfferDialog, 20000)) << "bob's offer dialog stayed";
    SaveBoth(alice(), bob(), "07_accepted");

    // The offering player plays White; bob sees the board turned.
    ASSERT_NO_FATAL_FAILURE(PlayMove(alice(), 0, bob(), "f2", "f3"));
    ASSERT_NO_FATAL_FAILURE(PlayMove(bob(), 1, alice(), "e7", "e5"));
    ASSERT_NO_FATAL_FAILURE(PlayMove(alice(), 0, bob(), "g2", "g4"));
    SaveBoth(alice(), bob(), "08_before_mate");
    const plat::Surface alice_playing = alice().Shot(), bob_playing = bob().Shot();
    ASSERT_NO_FATAL_FAILURE(PlayMove(bob(), 1, alice(), "d8", "h4"));
    // Watched on its square: over the whole board the "Checkmate!" notice
    // that comes with the move would pass for the queen.
    EXPECT_TRUE(alice().WaitForChange(alice_playing, alice().OnScreen(SquareArea(0, "h4")), 20000))
        << "alice's board kept the move";
    SaveBoth(alice(), bob(), "09_mate");

    // Both sides reported the end.
    ASSERT_NO_FATAL_FAILURE(ExpectBobsWinCounted(alice_playing, bob_playing, "the mate"));
    SaveBoth(alice(), bob(), "10_counted");
}

// One player starts the server with the face's button and hosts the game;
// the keys do the rest: Backspace shows a hint before the game, and the
// host gives up by Ctrl+R and Enter. Both sides see the result and the
// server counts it; leaving the game stops the server it started.
TEST_F(NetworkGameEndToEnd, ServerFromTheButtonHintAndGiveUpByKeys) {
    ASSERT_FALSE(geometry.Empty()) << "the board view could not be made here";
    std::filesystem::create_directories(kGallery);
    if (!display_a.Available() || !display_b.Available()) GTEST_SKIP() << "no Xvfb";
    RunFolderWithServer host(data.path());
    ASSERT_FALSE(host.Address().empty()) << "no free loopback address for the server";

    ASSERT_NO_FATAL_FAILURE(StartBothGames(host.Address(), host.Path()));

    // The hint marks its move on the board.
    alice().MoveAway();
    const plat::Surface before_hint = alice().Shot();
    alice().Key("BackSpace");
    ASSERT_TRUE(alice().WaitForChange(before_hint, alice().OnScreen(kBoardArea), 30000)) << "Backspace showed no hint";
    SaveBoth(alice(), bob(), "k01_hint");

    ASSERT_FALSE(Listening(host.Address()));
    alice().Click(ButtonCentre("SERVER", kServerButton));
    alice().MoveAway();
    ASSERT_TRUE(e2e::WaitUntil([&] { return Listening(host.Address()); }, kServerDeadline))
        << "the button started no server";

    ASSERT_NO_FATAL_FAILURE(MeetAndAgreeOnAGame("k02_alice", "k03_bob"));
    // Her drag on the board also takes the keys back from the chat window.
    ASSERT_NO_FATAL_FAILURE(PlayMove(alice(), 0, bob(), "f2", "f3"));
    ASSERT_NO_FATAL_FAILURE(PlayMove(bob(), 1, alice(), "e7", "e5"));

    // Ctrl+R asks "Give up?" in a box over the middle of the screen; Enter says yes.
    const plat::Size screen = alice().Screen();
    const Rect middle{screen.width / 2 - 20, screen.height / 2 - 10, screen.width / 2 + 20, screen.height / 2 + 10};
    const plat::Surface alice_playing = alice().Shot(), bob_playing = bob().Shot();
    alice().Key("ctrl+r");
    ASSERT_TRUE(alice().WaitForChange(alice_playing, middle, 20000)) << "Ctrl+R asked nothing";
    SaveBoth(alice(), bob(), "k04_give_up");
    alice().Key("Return");
    ASSERT_NO_FATAL_FAILURE(ExpectBobsWinCounted(alice_playing, bob_playing, "the given-up game"));
    SaveBoth(alice(), bob(), "k05_given_up");

    // Leaving the game stops its server.
    alice().Click(ButtonCentre("EXIT", kExitButton));
    ASSERT_TRUE(alice().WaitForDialog("EXITDLG", kExitDialog, 20000)) << "no exit dialog";
    alice().Click(ButtonCentre("OK_EXIT", kExitDialog + Point{57, 74}));
    EXPECT_EQ(players[0]->WaitForExit(30000), 0);
    EXPECT_FALSE(Listening(host.Address())) << "the server outlived the game";
}

// Both players on a common desktop, where the game enlarges its face.
class NetworkGameOnFullHd : public NetworkGameEndToEnd {
protected:
    NetworkGameOnFullHd() : NetworkGameEndToEnd(kFullHd) {}
};

// The chat window shows beside the perspective board, not over it: each
// player drags the queen onto the other's back rank and along it. Both
// screens are kept in the gallery at their full size.
TEST_F(NetworkGameOnFullHd, EachQueenReachesTheOtherBackRankBesideTheChat) {
    ASSERT_FALSE(geometry.Empty()) << "the board view could not be made here";
    std::filesystem::create_directories(kGallery);
    if (!display_a.Available() || !display_b.Available()) GTEST_SKIP() << "no Xvfb";
    server = std::make_unique<ServerProcess>(data.path());
    ASSERT_FALSE(server->Address().empty()) << "the server did not start";
    ASSERT_NO_FATAL_FAILURE(StartBothGames(server->Address()));
    ASSERT_NO_FATAL_FAILURE(MeetAndAgreeOnAGame("hd_alice", "hd_bob"));

    // Each queen takes the pawn and the knight on the other's king's side,
    // then the rook beside it; no move gives check.
    const struct {
        const char *from, *to;
    } raid[] = {{"e2", "e4"}, {"e7", "e5"}, {"d1", "h5"}, {"d8", "h4"}, {"h5", "h7"},
                {"h4", "h2"}, {"h7", "g8"}, {"h2", "g1"}, {"g8", "h8"}, {"g1", "h1"}};
    for (size_t ply = 0; ply < std::size(raid); ++ply) {
        const bool whites = ply % 2 == 0;
        const Player& mover = whites ? alice() : bob();
        const Player& other = whites ? bob() : alice();
        ASSERT_NO_FATAL_FAILURE(PlayMove(mover, whites ? 0 : 1, other, raid[ply].from, raid[ply].to));
    }
    ASSERT_TRUE(alice().WaitForStill(alice().OnScreen(kBoardArea), 20000)) << "alice's board never settled";
    ASSERT_TRUE(bob().WaitForStill(bob().OnScreen(kBoardArea), 20000)) << "bob's board never settled";
    plat::WritePng(kGallery + "/net_fullhd_white.png", alice().Shot().View());
    plat::WritePng(kGallery + "/net_fullhd_black.png", bob().Shot().View());
}

// A game that is killed (or crashes) cannot stop the server its button
// started; the server still goes with it instead of holding the port.
TEST_F(NetworkGameEndToEnd, AServerFromTheButtonGoesWithAKilledGame) {
    if (!display_a.Available()) GTEST_SKIP() << "no Xvfb";
    RunFolderWithServer host(data.path());
    ASSERT_FALSE(host.Address().empty()) << "no free loopback address for the server";
    players[0] = std::make_unique<Player>(display_a, "alice", host.Address(), host.Path());
    ASSERT_TRUE(alice().Started());
    ASSERT_TRUE(alice().WaitForFace(30000)) << "the game did not show its face";
    alice().Click(ButtonCentre("SERVER", kServerButton));
    alice().MoveAway();
    ASSERT_TRUE(e2e::WaitUntil([&] { return Listening(host.Address()); }, kServerDeadline))
        << "the button started no server";
    players[0]->Kill(SIGKILL);
    EXPECT_EQ(players[0]->WaitForExit(30000), -1);
    EXPECT_TRUE(e2e::WaitUntil([&] { return !Listening(host.Address()) && PortFree(host.Address()); }, kServerDeadline))
        << "the server outlived the killed game";
}

}  // namespace
