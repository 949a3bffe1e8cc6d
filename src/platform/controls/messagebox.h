// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <functional>
#include <memory>

class QMessageBox;
class QPushButton;

namespace platform {

enum class MessageIcon { Information, Warning, Stop };
enum class MessageButtons { Ok, YesNo };
enum class MessageResult { Ok, Yes, No };

struct MessageRequest
{
    QString title;
    QString text;
    MessageIcon icon = MessageIcon::Information;
    MessageButtons buttons = MessageButtons::Ok;
};

// Shows an application-modal message box: every window of the program is
// disabled while it is up.
MessageResult showMessage(const MessageRequest &request);

// The box that showMessage shows for `request`, made but not shown, with
// its Yes button (none for a box with OK alone).
struct BuiltMessageBox
{
    std::unique_ptr<QMessageBox> box;
    QPushButton *yes = nullptr;
};
BuiltMessageBox makeMessageBox(const MessageRequest &request);

// Tests answer the boxes here instead of a person; an empty handler brings
// the real boxes back.
using MessageHandler = std::function<MessageResult(const MessageRequest &)>;
void setMessageHandler(MessageHandler handler);

} // namespace platform
