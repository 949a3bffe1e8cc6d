// SPDX-License-Identifier: MIT
#include "inputmethod.h"

#include <QVariant>
#include <QWidget>

namespace platform {
namespace {
constexpr const char *imeNameProperty = "platformImeName";
constexpr const char *imeCloseProperty = "platformImeCloseOnFocus";
} // namespace

void setImeName(QWidget *control, const QString &name, ImeConversion conversion)
{
    control->setProperty(imeNameProperty, name);
    control->setProperty(imeCloseProperty, conversion == ImeConversion::Close);
    // Qt selects input methods per platform plugin, not per control: there
    // is nothing more to switch here. The name stays with the control.
    control->setAttribute(Qt::WA_InputMethodEnabled, true);
}

QString imeName(const QWidget *control)
{
    return control->property(imeNameProperty).toString();
}

} // namespace platform
