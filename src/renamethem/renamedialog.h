// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>

// The rename dialog.
class TForm2 final : public QDialog
{
    Q_OBJECT
public:
    explicit TForm2(QWidget *parent = nullptr);
    ~TForm2() override;
    TForm2(const TForm2 &) = delete;
    TForm2 &operator=(const TForm2 &) = delete;
};

extern TForm2 *Form2;
