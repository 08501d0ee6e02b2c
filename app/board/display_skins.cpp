/*
 * Loads the three parts of a skin, each from its own pack, and turns to the default pack when one
 * is missing or damaged. LoadSkinPart opens the pack through OpenSkinModule, LoadPartFrom picks
 * the loader, and the loader parses the part's text and reads the pictures it names. Board
 * pictures and sprites are built in fresh objects and moved into the view only when nothing
 * failed. The board part must come before the volume part, whose row copies are made with the
 * scale the board part sets.
 */
#include <algorithm>
#include <iterator>
#include <memory>

#include "app/board/display.h"
#include "platform/ascii_case.h"
#include "platform/files/path_resolution.h"
#include "platform/ui/message_box.h"
#include "toolkit/environment.h"

namespace app {
namespace {

constexpr const char* kSkinFolder = "skin\\";
constexpr size_t kMaxSkinName = 255;

// Puts value in place of the first "%s" only; a percent sign inside value is copied as it stands.
std::string Format(const char* pattern, const std::string& value) {
    std::string text = pattern;
    const size_t at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, value);
    return text;
}

// The system's text for a failed lookup, in a box captioned "Error".
void ShowLookupError(plat::LookupFailure failure) {
    const std::string text = plat::Describe(failure);
    if (tk::Env().message_box)
        tk::Env().message_box(text);
    else
        plat::ShowMessageBox(text, "Error");
}

}  // namespace

bool SkinNameStaysInFolder(std::string_view name) {
    if (name.empty() || name.size() > kMaxSkinName) return false;
    if (name.front() == '/' || name.front() == '\\' || name.find(':') != std::string_view::npos) return false;
    size_t start = 0;
    bool any = false;
    // The limit includes the end so that an empty last part is looked at as well: "a/" gives "a"
    // and then an empty part. "sub/../x" is refused at its second part.
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = name.size();
        const std::string_view part = name.substr(start, end - start);
        if (part == "." || part == "..") return false;
        // The cast keeps bytes from 0x80 up, negative in a signed char, from being taken for
        // control characters.
        for (char c : part)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
        any = any || !part.empty();
        start = end + 1;
    }
    return any;
}

void Display::Notify(const std::string& text) {
    // Before the window exists (start-up) only a message box can be shown.
    if (Alive() && Parent() && tk::Env().show_notice)
        tk::Env().show_notice(text);
    else
        tk::ShowMessageBox(text);
}

// On a fallback, name becomes the default's, so a caller must keep the requested name itself.
// unreadable is set only when the file exists and reading it throws; a missing file or a refused
// name leaves it false.
std::optional<plat::ResourcePack> Display::OpenSkinModule(std::string& name, bool& unreadable) {
    unreadable = false;
    std::string refusal = Format("Can't find %s", name);
    if (SkinNameStaysInFolder(name)) {
        const std::string stored = kSkinFolder + name;
        if (plat::FileExists(stored)) {
            try {
                return plat::ResourcePack::FromFile(plat::ResolvePath(stored));
            } catch (const std::exception& e) {
                unreadable = true;
                refusal = "Damaged skin " + name + ": " + e.what();
            }
        }
    }
    return LoadFallbackSkin(name, refusal);
}

std::optional<plat::ResourcePack> Display::LoadFallbackSkin(std::string& module, const std::string& message) {
    Notify(message);
    module = kDefaultSkin;
    return OpenDefaultSkin();
}

std::optional<plat::ResourcePack> Display::OpenDefaultSkin() {
    const std::string stored = std::string(kSkinFolder) + kDefaultSkin;
    if (plat::FileExists(stored)) {
        // An unreadable default ends like a missing one: a message box and no pack.
        try {
            return plat::ResourcePack::FromFile(plat::ResolvePath(stored));
        } catch (const std::exception&) {
        }
    }
    tk::ShowMessageBox("Can't load skin01.dll");
    return std::nullopt;
}

void Display::ForgetSkin(SkinPart part, const std::string& name) {
    const char* key = kSkinSettings[part];
    // Changes the setting only when it names this pack, so a failed try of some other pack leaves
    // the stored choice alone.
    if (settings && settings->ReadString(key, kDefaultSkin) == name) settings->WriteString(key, kDefaultSkin);
}

std::optional<std::string> Display::SkinText(const plat::ResourcePack& pack, const char* part) {
    plat::LookupFailure failure = plat::LookupFailure::kNone;
    const plat::ResourceEntry* entry = pack.Find("TXT", plat::ResourceId(part), &failure);
    if (!entry) {
        ShowLookupError(failure);
        return std::nullopt;
    }
    const auto bytes = pack.Bytes(*entry);
    // Copied, so the text does not depend on the pack's bytes afterwards.
    return std::string(bytes.begin(), bytes.end());
}

// All three loaders run, in this order, even when an earlier one fails; joining the calls with &&
// would skip the later parts.
bool Display::LoadSkinModules(const std::string& board, const std::string& plain, const std::string& volume) {
    // Each part comes from its own pack; the current folder is never changed.
    const bool loaded[] = {LoadSkinPart(kBoardSkin, board), LoadSkinPart(kPlainSkin, plain),
                           LoadSkinPart(kVolumeSkin, volume)};
    return std::all_of(std::begin(loaded), std::end(loaded), [](bool part) { return part; });
}

bool Display::LoadSkinPart(SkinPart part, const std::string& module) {
    std::string name = module;
    bool unreadable = false;
    const std::optional<plat::ResourcePack> pack = OpenSkinModule(name, unreadable);
    // module still holds the name asked for, while name may now be the default's. A pack that is
    // merely missing stays in the settings.
    if (unreadable) ForgetSkin(part, module);
    if (!pack) return false;
    if (LoadPartFrom(part, *pack, name)) return true;
    // A damaged pack is set aside for the default one, so that the board is
    // drawn now and after a restart; the default itself has nothing behind it.
    if (plat::EqualsNoCase(name, kDefaultSkin)) return false;
    ForgetSkin(part, module);
    // Opened without another notice about the damage: the loader that failed has already told the
    // player.
    const std::optional<plat::ResourcePack> fallback = OpenDefaultSkin();
    return fallback && LoadPartFrom(part, *fallback, kDefaultSkin);
}

bool Display::LoadPartFrom(SkinPart part, const plat::ResourcePack& pack, const std::string& name) {
    switch (part) {
    case kBoardSkin: return LoadBoardPart(pack, name);
    case kPlainSkin: return LoadPlainPart(pack, name);
    case kVolumeSkin: return LoadVolumePart(pack, name);
    }
    return false;
}

bool Display::LoadBoardPart(const plat::ResourcePack& pack, const std::string& name) {
    const auto text = SkinText(pack, "BOARD");
    if (!text) return false;
    std::string error;
    const auto board = ParseBoardText(*text, &error);
    SkinPictures loader(pack, kMaxBoardPictureSide);
    // Filled apart from the members, so that a failure leaves pictures, trapezoid and scale as
    // they were.
    std::array<BoardSkinPicture, 4> fresh;
    if (board) {
        loader.Board(fresh[kFlatPicture], board->flat_picture);
        // The turned picture has the upright one's name with an underscore added, as in "wood" and
        // "wood_".
        loader.Board(fresh[kFlatTurnedPicture], board->flat_picture + "_");
        loader.Board(fresh[kPerspectivePicture], board->perspective_picture);
        loader.Board(fresh[kPerspectiveTurnedPicture], board->perspective_picture + "_");
        if (loader.ok()) highlights.LoadSkin(*board, loader);
        if (!loader.ok()) error = loader.error();
    }
    CPerspectiveScale fresh_scale;
    if (board && loader.ok() && !fresh_scale.Set(board->far_speed, board->near_speed))
        error = "BOARD line 1 gives bad row speeds";
    // Errors of the text, the pictures and the speeds all end here. The lines below use board
    // unchecked, so ParseBoardText must give an error whenever it gives no result.
    if (!error.empty()) {
        Notify("Damaged skin " + name + ": " + error);
        return false;
    }
    pictures = std::move(fresh);
    trapezoid = board->trapezoid;
    row_speed_near = board->near_speed;
    row_speed_far = board->far_speed;
    scale = fresh_scale;
    board_rect = board->flat_rect;
    outline = plat::Region::FromPolygon(board->outline, plat::FillRule::Alternate);
    return true;
}

bool Display::LoadPlainPart(const plat::ResourcePack& pack, const std::string& name) {
    const auto text = SkinText(pack, "PLAIN");
    if (!text) return false;
    std::string error;
    const auto plain = ParsePlainText(*text, &error);
    auto fresh = std::make_unique<std::array<CPieceSprite, kSpriteCount>>();
    SkinPictures loader(pack, kMaxSpritePictureSide);
    if (plain) {
        for (size_t i = 0; i < sprites.size() && loader.ok(); ++i) (*fresh)[i].LoadPlain(plain->lines[i], loader);
        if (!loader.ok()) error = loader.error();
    }
    if (!error.empty()) {
        Notify("Damaged skin " + name + ": " + error);
        return false;
    }
    // Only the flat pictures and the name are taken over; moving whole sprites would wipe out the
    // perspective pictures from LoadVolumePart.
    for (size_t i = 0; i < sprites.size(); ++i) {
        sprites[i].flat_piece = std::move((*fresh)[i].flat_piece);
        sprites[i].flat_shadow = std::move((*fresh)[i].flat_shadow);
        sprites[i].name = (*fresh)[i].name;
    }
    return true;
}

bool Display::LoadVolumePart(const plat::ResourcePack& pack, const std::string& name) {
    const auto text = SkinText(pack, "VOLUME");
    if (!text) return false;
    std::string error;
    const auto volume = ParseVolumeText(*text, &error);
    auto fresh = std::make_unique<std::array<CPieceSprite, kSpriteCount>>();
    SkinPictures loader(pack, kMaxSpritePictureSide);
    if (volume) {
        // The row copies and the lifted piece are the pictures times the scale.
        const double largest_scale = std::max(volume->near_scale, volume->far_scale);
        for (size_t i = 0; i < sprites.size() && loader.ok(); ++i) {
            const VolumeLine& line = volume->lines[i];
            if (!(*fresh)[i].LoadVolume(line, loader)) break;
            const CPieceSprite& sprite = (*fresh)[i];
            const std::pair<const tk::CSkinImage*, const std::string*> parts[] = {
                {&sprite.piece, &line.piece},
                {&sprite.reflection, &line.reflection},
                {&sprite.shadow, &line.shadow_mask}};
            // The larger side and the larger scale decide: with scales 0.8 and 1.5, a picture 300
            // by 200 is checked as 450.
            for (const auto& [picture, picture_name] : parts)
                if (std::max(picture->GetWidth(), picture->GetHeight()) * largest_scale > kMaxSpritePictureSide)
                    loader.Fail(*picture_name, "is too large for its scale");
        }
        if (!loader.ok()) error = loader.error();
    }
    if (!error.empty()) {
        Notify("Damaged skin " + name + ": " + error);
        return false;
    }
    // Set before the loop, because PrescaleRows takes both below.
    piece_scale_near = volume->near_scale;
    piece_scale_far = volume->far_scale;
    for (size_t i = 0; i < sprites.size(); ++i) {
        CPieceSprite& to = sprites[i];
        CPieceSprite& from = (*fresh)[i];
        // Moved field by field, so that the flat pictures from LoadPlainPart stay.
        to.piece = std::move(from.piece);
        to.reflection = std::move(from.reflection);
        to.shadow = std::move(from.shadow);
        to.anchor = from.anchor;
        to.reflection_offset = from.reflection_offset;
        to.shadow_offset = from.shadow_offset;
        to.name = from.name;
        // Must precede PrescaleRows, so that the row copies are made in the current quality.
        to.stretch_quality = stretch_quality;
        to.PrescaleRows(scale, piece_scale_far, piece_scale_near);
    }
    return true;
}

}  // namespace app
