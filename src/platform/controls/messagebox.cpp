// SPDX-License-Identifier: MIT
#include "messagebox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

namespace platform {
namespace {

// Shows modal message boxes with one OK button or with Yes and No, or passes the request to an
// installed handler. showMessage asks the handler first; without one it builds the box through
// makeMessageBox, runs it and turns the clicked button into a result. The handler is a
// function-local static, created on first use and shared by all calls.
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

BuiltMessageBox makeMessageBox(const MessageRequest &request)
{
    BuiltMessageBox made;
    const QMessageBox::Icon icon = request.icon == MessageIcon::Stop ? QMessageBox::Critical
        : request.icon == MessageIcon::Warning                       ? QMessageBox::Warning
                                                                     : QMessageBox::Information;
    made.box = std::make_unique<QMessageBox>(icon, request.title, request.text, QMessageBox::NoButton,
                                             QApplication::activeWindow());
    QMessageBox &box = *made.box;
    box.setWindowModality(Qt::ApplicationModal);
    if (request.buttons == MessageButtons::YesNo) {
        made.yes = box.addButton(QStringLiteral("是(&Y)"), QMessageBox::YesRole);
        QPushButton *no = box.addButton(QStringLiteral("否(&N)"), QMessageBox::NoRole);
        box.setDefaultButton(made.yes);
        // Escape, or closing the box, counts as No here and as OK in the branch below.
        box.setEscapeButton(no);
    } else {
        QPushButton *ok = box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
        box.setDefaultButton(ok);
        box.setEscapeButton(ok);
    }
    return made;
}

MessageResult showMessage(const MessageRequest &request)
{
    if (handler())
        return handler()(request);

    const BuiltMessageBox made = makeMessageBox(request);
    made.box->exec();
    if (request.buttons == MessageButtons::Ok)
        return MessageResult::Ok;
    // Whatever is not the Yes button gives No, so a dismissed question never reads as consent.
    return made.box->clickedButton() == made.yes ? MessageResult::Yes : MessageResult::No;
}

} // namespace platform
