// A device-name edit that keeps what the suite keeps of a name and says so.
// Typing or pasting past kDeviceNameKept bytes of UTF-8 is refused: the
// characters just typed that do not fit are dropped, never half of one; a
// longer text set in the edit (a name stored by an older editor) shows cut
// to what is kept. A counter at the edit's right end shows the bytes used and
// the limit (a language text such as "12/20 bytes"); its tool tip says what
// the limit means.
#pragma once
#include <QString>

class QLabel;
class QLineEdit;

// The longest prefix of text, in whole characters, within bytes of UTF-8.
QString FitUtf8(const QString& text, int bytes);

class NameFit {
 public:
  // counterText: a language text with two conversions (bytes used, limit);
  // tipText: one with the limit. The edit owns the counter and its validator.
  NameFit(QLineEdit* edit, int counterText, int tipText);
  // Writes the counter again, from the language texts loaded now.
  void Update();
  QLabel* Counter() const { return counter_; }

 private:
  QLineEdit* edit_;
  QLabel* counter_;
  int counterText_, tipText_;
};
