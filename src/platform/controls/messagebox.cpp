// SPDX-License-Identifier: MIT
#include "messagebox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

namespace platform {
namespace {

MessageHandler &handler()
{
    static MessageHandler instance;
    return instance;
}

} // namespace

void setMessageHandler(MessageHandler newHandler)
{
    handler() = std::move(newHandler);
}

MessageResult showMessage(const MessageRequest &request)
{
    if (handler())
        return handler()(request);

    const QMessageBox::Icon icon = request.icon == MessageIcon::Stop ? QMessageBox::Critical
        : request.icon == MessageIcon::Warning                       ? QMessageBox::Warning
                                                                     : QMessageBox::Information;
    QMessageBox box(icon, request.title, request.text, QMessageBox::NoButton, QApplication::activeWindow());
    box.setWindowModality(Qt::ApplicationModal);
    QPushButton *yes = nullptr;
    if (request.buttons == MessageButtons::YesNo) {
        yes = box.addButton(QStringLiteral("是(&Y)"), QMessageBox::YesRole);
        QPushButton *no = box.addButton(QStringLiteral("否(&N)"), QMessageBox::NoRole);
        box.setDefaultButton(yes);
        box.setEscapeButton(no);
    } else {
        QPushButton *ok = box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
        box.setDefaultButton(ok);
        box.setEscapeButton(ok);
    }
    box.exec();
    if (request.buttons == MessageButtons::Ok)
        return MessageResult::Ok;
    return box.clickedButton() == yes ? MessageResult::Yes : MessageResult::No;
}

} // namespace platform
