// A terminal for end-to-end tests: a detached tmux session on a socket of its
// own, driven with send-keys and read with capture-pane, as a person would.
#pragma once
#include <functional>
#include <string>
#include <vector>

class TmuxPane {
 public:
  TmuxPane();
  ~TmuxPane();  // kills the server
  TmuxPane(const TmuxPane&) = delete;
  TmuxPane& operator=(const TmuxPane&) = delete;

  // Starts the command line in a pane of columns x rows.
  bool Start(const std::string& command, int columns = 100, int rows = 60);
  // Named keys (Down, Up, Enter, Escape ...).
  void Keys(const std::vector<std::string>& keys);
  // Literal text, then Enter.
  void TypeLine(const std::string& text);
  // The visible screen.
  std::string Screen();
  // The screen line holding the marker "-->", or "".
  std::string MarkerLine();
  // A tmux format of the pane, such as "#{cursor_flag}" (1: cursor shown).
  std::string Query(const std::string& format);
  // From now on, every byte the program writes to the terminal is appended to
  // path as it arrives (escape sequences included).
  void Record(const std::string& path);

  // Polls the screen until it holds text; false after timeoutMs.
  bool WaitText(const std::string& text, int timeoutMs = 5000);
  bool WaitScreen(const std::function<bool(const std::string&)>& cond, int timeoutMs = 5000);
  // Polls until the marker line holds text.
  bool WaitMarker(const std::string& text, int timeoutMs = 5000);
  // Presses key until the marker line holds text (at most maxPresses times),
  // waiting after each press for the marker to move.
  bool MoveTo(const std::string& text, const std::string& key = "Down", int maxPresses = 25);

 private:
  std::string Run(const std::vector<std::string>& args);
  std::string socket_;
  std::string socketPath_;
};
