// The rows of the viewer's device lists: a device row (icon, name, connection
// summary, arrow) that owns its entry, and the address header row of the
// remote list.
#pragma once

#include <string>

#include <QWidget>

#include "device_entry.h"

class QLabel;
class QFrame;
class TranspButton;

class itemListCustom : public QWidget {
  Q_OBJECT
 public:
  explicit itemListCustom(QWidget *parent = nullptr);
  ~itemListCustom() override;

  // Copies the entry, shows its texts and the icon of its kind.
  void setItemData(const DeviceEntry &data);
  void setNameDevice(const QString &text);
  void setPropertyDevice(const QString &text);
  // The refreshes set the same picture again and again: only a new one is loaded and painted.
  void setIconItemList(const char *path);

  DeviceEntry entry;
  QLabel *iconItemList;
  QLabel *labelNameDevice;
  QLabel *labelPropertyDevice;
  TranspButton *buttonArrowElement;

 private:
  std::string shownIcon;
};

class itemListCustom_ipAddress : public QWidget {
  Q_OBJECT
 public:
  explicit itemListCustom_ipAddress(QWidget *parent = nullptr);
  ~itemListCustom_ipAddress() override;
  void setIpAddress(const QString &text);

  QLabel *labelIpAddress;
};

// What a row label shows of a text: the text whole, cut at an embedded NUL.
QString RowShown(const QString &text);
