#pragma once

// Every command id of the game: the document's command table, the face
// buttons and the commands the views post. One list, so that no two
// components give one number two meanings.
namespace app::cmd {

// The document's commands.
inline constexpr int kLoadBoard = 1024;  // position slots
inline constexpr int kSaveBoard = 1025;
inline constexpr int kLoadGame = 1026;  // game slots
inline constexpr int kSaveGame = 1027;
inline constexpr int kExitMenu = 1028;  // does nothing
inline constexpr int kTakeBack = 1030;
inline constexpr int kForward = 1031;
inline constexpr int kGiveHint = 1032;  // also the Ctrl+H and Backspace accelerator
inline constexpr int kEnterKey = 1033;  // the Enter key on the face: no handler takes it
inline constexpr int kRotateBoard = 1034;
inline constexpr int kShowGameMoves = 1035;
inline constexpr int kNewGame = 1036;
inline constexpr int kClockResume = 1038;
inline constexpr int kClockReset = 1039;
inline constexpr int kComputerPlays = 1042;
inline constexpr int kUserMove = 1043;       // posted to the board view after a legal drop
inline constexpr int kPonder = 1044;         // posted to the board view
inline constexpr int kNoCommand = 1046;      // the "nothing started" value of last_command
inline constexpr int kFlagFall = 1047;       // sent by the clock window
inline constexpr int kLoadBoardFile = 1048;  // the deferred board-file load
inline constexpr int kSaveBoardFile = 1049;
inline constexpr int kPrivateMessage = 1050;  // Ctrl+M
inline constexpr int kGiveUp = 1051;          // Ctrl+R
inline constexpr int kRemind = 1052;          // Ctrl+S
inline constexpr int kPositionCentre = 1053;
// New-game choices re-posted whole when they interrupt a search, so that the
// engine's side is chosen on the new board, never inside the unwinding one.
inline constexpr int kNewGameEngineWhite = 1060;  // the player takes Black
inline constexpr int kNewGameEngineBlack = 1061;  // the player takes White
inline constexpr int kNewGameTwoPlayers = 1062;
// Posted by the document itself: the next command that waited for a search
// to return, and the engine's turn taken up again after it.
inline constexpr int kRunWaitingCommand = 1063;
inline constexpr int kResumeEngineTurn = 1064;
inline constexpr int kGo = 2045;  // the engine's turn, posted to the board view
inline constexpr int kChangeSide = 2048;

// Face buttons (the face script gives each button its id).
inline constexpr int kExit = 2000;            // EXIT
inline constexpr int kShowHint = 2004;        // SHOW_HINT
inline constexpr int kHistory = 2006;         // no button
inline constexpr int kLoadGameButton = 2008;  // LOAD_GAME
inline constexpr int kNewGameButton = 2010;   // NEW_GAME
inline constexpr int kSaveGameButton = 2012;  // SAVE_GAME
inline constexpr int kNetwork = 2014;         // NETWORK
inline constexpr int kRotateButton = 2029;    // ROTATE_BOARD
inline constexpr int kHelp = 2031;            // no button
inline constexpr int kAcceptHint = 2040;      // ACCEPT
inline constexpr int kAnotherHint = 2041;     // ANOTHER
inline constexpr int kSearchLimits = 2042;    // SEARCH
inline constexpr int kConnect = 2043;         // the new-game choice NEWNETWORK
inline constexpr int kCredits = 2044;         // no button
inline constexpr int kUndoMove = 2046;        // UNDO_MOVE: a move pair
inline constexpr int kRedoMove = 2047;        // REDO_MOVE: a move pair
inline constexpr int kToggle2D3D = 2050;      // 2D_3D_VIEW
inline constexpr int kPreferences = 2051;     // PREFERENCES
inline constexpr int kPause = 2052;           // PAUSE
inline constexpr int kSoundFx = 2053;         // SOUND_FX
inline constexpr int kSkins = 2054;           // SKINS
inline constexpr int kHighlight = 2055;       // HILIGHT
inline constexpr int kRulesHelp = 2056;       // RULES_HELP
inline constexpr int kFaceClip = 2057;        // no button
inline constexpr int kServer = 2058;          // SERVER
inline constexpr int kVisualFx = 2060;        // VISUAL_FX
inline constexpr int kProblems = 2080;        // no button

// Buttons of the new-game dialog.
inline constexpr int kChoiceBlack = 2000;
inline constexpr int kChoiceWhite = 2001;
inline constexpr int kChoiceCancel = 2002;
inline constexpr int kChoiceNetwork = 2003;
inline constexpr int kChoiceTwoPlayers = 2004;

// Buttons of the promotion dialogs.
inline constexpr int kPromoteQueen = 2001;
inline constexpr int kPromoteRook = 2002;
inline constexpr int kPromoteKnight = 2003;
inline constexpr int kPromoteBishop = 2004;
inline constexpr int kPromoteOk = 2005;
inline constexpr int kPromoteCancel = 2006;

// Timer of the clock window.
inline constexpr int kClockTimer = 1;

}  // namespace app::cmd
