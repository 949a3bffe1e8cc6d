// SPDX-License-Identifier: MIT
#include "renamedialog.h"

#include "resources/designfont.h"

TForm2 *Form2 = nullptr;

TForm2::TForm2(QWidget *parent)
    : QDialog(parent)
{
    Form2 = this;
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("文件批量改名"));
    setFont(designFont());
}

TForm2::~TForm2()
{
    if (Form2 == this)
        Form2 = nullptr;
}
