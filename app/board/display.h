#pragma once
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/board/board_skin_picture.h"
#include "app/board/highlight.h"
#include "app/board/perspective_scale.h"
#include "app/board/piece_sprite.h"
#include "app/board/skin_text.h"
#include "app/document/command_ids.h"
#include "app/document/display_document.h"
#include "app/document/document_views.h"
#include "engine/piece.h"
#include "engine/search_result.h"
#include "platform/gfx/region.h"
#include "platform/resources/resource_pack.h"
#include "platform/settings_store.h"
#include "platform/ui/command_routing.h"
#include "toolkit/geometry.h"
#include "toolkit/picture/skin_image.h"

namespace app {

inline constexpr int kFadeTimer = 1001;
inline constexpr int kFadeTimerPeriodMs = 10;
inline constexpr int kHighlightSettingsCommand = cmd::kHighlight;
// A board command no control issues; taken and ignored.
inline constexpr int kIdleBoardCommand = 2015;
inline constexpr int kUserMoveCommand = cmd::kUserMove;
inline constexpr int kBoardWindowId = 100;
inline constexpr const char* kDefaultSkin = "skin01.dll";
// The three parts of a skin, and the settings naming their packs.
enum SkinPart : int { kBoardSkin = 0, kPlainSkin, kVolumeSkin };
inline constexpr const char* kSkinSettings[3] = {"skin\\board", "skin\\plain", "skin\\volume"};
// A lifted piece stands this much higher, its reflection this much lower and
// its shadow this much up and left (picture pixels).
inline constexpr int kLiftPixels = 2;

// Board pictures: flat, flat turned, perspective, perspective turned.
enum BoardPicture : int { kFlatPicture = 0, kFlatTurnedPicture, kPerspectivePicture, kPerspectiveTurnedPicture };

class Chess;

// The view of the game that shows the board, flat or in perspective, either
// way up, with highlights under the pieces and the piece being dragged.
class Display : public plat::ViewWindow, public BoardView, public HighlightHost {
public:
    // Reads "turned", "d2view" and the visual effects; null settings: defaults.
    explicit Display(plat::SettingsStore* settings);
    ~Display() override;

    // text: the face line after "display": x y factor name. Loads the three
    // skins named by the settings, then makes the window at x, y + origin.
    // The board view of the frame's face line "display": made, created as a
    // view of the document and stored in it; the window tree owns it. Null
    // when the line or the window cannot be made.
    static Display* CreateForFrame(plat::SettingsStore* settings, plat::Window& frame, Chess& chess,
                                   std::string_view text, tk::Point origin);
    // The game's view: the window becomes a view of the document.
    bool CreateFromLayout(plat::Window* parent, Chess& chess, std::string_view text, tk::Point origin);
    bool CreateFromLayout(plat::Window* parent, DisplayDocument* document, std::string_view text, tk::Point origin);
    // Stores this view in the game document.
    void OnInitialUpdate();

    // BoardView: what the document asks of the view.
    plat::WindowId CommandWindow() const override { return Handle(); }
    bool IsTurned() const override { return turned != 0; }
    void SetTurned(bool flag) override { turned = flag ? 1 : 0; }
    void Toggle2D() override { d2view = d2view == 0 ? 1 : 0; }
    bool Is2D() const override { return d2view != 0; }
    void HighlightMove(const engine::Move& move) override;
    void ClearHighlights() override { highlights.Clear(); }
    void ShowHint() override;
    void ShowSearchStatus(const engine::SearchResult& result) override { ShowStatus(result); }
    void LoadSkins(std::string_view board, std::string_view plain, std::string_view volume) override {
        LoadSkinModules(std::string(board), std::string(plain), std::string(volume));
    }
    void RedrawNow() override {
        if (Alive()) Redraw();
    }

    // Loads each part from its pack in folder "skin". A pack that is missing
    // or damaged gives way to the default pack, and a damaged one is no longer
    // stored as the choice; a part the default cannot give either keeps what
    // was shown before. True when all three parts were loaded.
    bool LoadSkinModules(const std::string& board, const std::string& plain, const std::string& volume);
    // Tells the player module could not be opened (message), then opens the
    // default pack instead; module becomes its name.
    std::optional<plat::ResourcePack> LoadFallbackSkin(std::string& module, const std::string& message);
    void ReadVisualEffects(int rescale);
    const CPieceSprite* GetPlainSprite(engine::Piece piece) const;
    // The one-line status of an engine move; handed to status_sink.
    std::string ShowStatus(const engine::SearchResult& result);
    void ShowSideToMove(int /*side*/) {}
    void MarkLastMove(const std::string& /*text*/, int /*index*/) {}
    void ClearLastMoveMark() {}
    void ClearStatus() {}
    void ClearStatistics() {}

    void SquareToPoint(engine::Square square, tk::Point& out) const;
    engine::Square PointToSquare(tk::Point p) const;
    int PaintRect(plat::Canvas& dc, const tk::Rect& rect);
    // position in the painting's picture coordinates, y in window coordinates.
    void DrawPiece(plat::Canvas& dc, tk::Point position, engine::Piece piece, int y, const tk::Rect& clip, int row);

    void HighlightLegalTargets(const engine::Board& board, engine::Square square);
    void MoveDraggedPiece(int x, int y);

    // HighlightHost.
    bool FlatBoard() const override { return d2view != 0; }
    bool Turned() const override { return turned != 0; }
    tk::Rect FlatPlayingArea() const override;

    int factor = 1;
    plat::Region outline;
    CHighlightLayer highlights;
    engine::Square picked = engine::Square::None;
    CPerspectiveScale scale;
    tk::Rect drag_bounds;
    tk::Point last_mouse;
    tk::Point drag_pos;
    std::array<BoardSkinPicture, 4> pictures;
    std::array<tk::Point, 4> trapezoid{};
    double piece_scale_far = 1.0;
    double piece_scale_near = 1.0;
    double row_speed_far = 1.0;
    double row_speed_near = 1.0;
    int stretch_quality = kStretchLinear;
    std::array<CPieceSprite, kSpriteCount> sprites;
    tk::Rect board_rect;
    int turned = 0;
    int d2view = 0;
    int reflect = 1;
    int shadow = 1;

    DisplayDocument* document = nullptr;
    plat::SettingsStore* settings = nullptr;
    // Where the status text goes (the frame shows nothing of it).
    std::function<void(const std::string&)> status_sink;
    // The face's top-left corner on the screen: where dialogs are placed.
    tk::Point face_origin;

protected:
    bool OnEraseBackground(plat::Canvas& canvas) override;
    void OnPaint(plat::Canvas& canvas) override;
    void OnDestroy() override;
    void OnButtonDown(tk::Point p, unsigned state) override;
    void OnMouseMove(tk::Point p, unsigned state) override;
    void OnButtonUp(tk::Point p, unsigned state) override;
    void OnTimer(int timer_id) override;
    bool OnCommand(int id, int notification, plat::WindowId sender) override;

private:
    bool LoadBoardPart(const plat::ResourcePack& pack, const std::string& name);
    bool LoadPlainPart(const plat::ResourcePack& pack, const std::string& name);
    bool LoadVolumePart(const plat::ResourcePack& pack, const std::string& name);
    bool LoadSkinPart(SkinPart part, const std::string& module);
    bool LoadPartFrom(SkinPart part, const plat::ResourcePack& pack, const std::string& name);
    // The pack, or the default after telling the player why (name becomes
    // its name); unreadable: the pack is there but is no pack.
    std::optional<plat::ResourcePack> OpenSkinModule(std::string& name, bool& unreadable);
    std::optional<plat::ResourcePack> OpenDefaultSkin();
    // The part's setting, when it names the pack, names the default instead.
    void ForgetSkin(SkinPart part, const std::string& name);
    std::optional<std::string> SkinText(const plat::ResourcePack& pack, const char* part);
    void Notify(const std::string& text);
    // Board depth of a window row; NaN above the far edge.
    double DepthAt(double y) const;
    // The lifted piece's box in window coordinates at centre n.
    tk::Rect DraggedPieceBox(tk::Point n) const;
    void StartFadeTimer();

    std::unique_ptr<DisplayDocument> owned_document_;
    Chess* chess_ = nullptr;
    // The piece being dragged (kept apart from the board, which may change
    // under a drag when the engine's pump runs a command).
    engine::Piece drag_piece;
};

// A skin pack name stays inside folder "skin": no absolute path, no drive,
// no "." or ".." component, no control characters.
bool SkinNameStaysInFolder(std::string_view name);

}  // namespace app
