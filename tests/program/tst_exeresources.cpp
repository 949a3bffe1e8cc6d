// SPDX-License-Identifier: MIT
// quillox.exe as Windows reads it without starting it (Explorer, the task
// bar, Properties -> Details, the loader): the icon at each size, the
// version information and the manifest, read back from the built program
// through Windows' own calls.
#include <QFile>
#include <QList>
#include <QMap>
#include <QSet>
#include <QTest>
#include <QXmlStreamReader>

#include <windows.h>

#include <algorithm>
#include <cstring>

namespace {

// Reads the built program's resources back and compares them with what it should show to Windows.
// Icons and the manifest go through ProgramResources, which maps the file as data and copies
// single resources out of it, while the version tests use the version calls on the file's path.
// The icon test follows the group directory to each image, lets Windows build an icon from it and
// looks at its pixels. The manifest test parses the XML and collects the settings by name and
// namespace.
const QString program = QStringLiteral(QUILLOX_EXE);

// The result is a temporary: wide(x).c_str() is valid within the call it is passed to, and the
// pointer must not be kept beyond that statement.
std::wstring wide(const QString &text)
{
    return text.toStdWString();
}

// The program loaded as data, for its resources only.
class ProgramResources
{
public:
    // With these flags Windows maps the file without running its code or loading the libraries it
    // depends on. A failed load leaves a null handle, which isLoaded() reports.
    ProgramResources()
        : m_module(
            ::LoadLibraryExW(wide(program).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE))
    {
    }
    ~ProgramResources()
    {
        if (m_module)
            ::FreeLibrary(m_module);
    }
    // The object owns the module handle, and a copy would free it a second time.
    ProgramResources(const ProgramResources &) = delete;
    ProgramResources &operator=(const ProgramResources &) = delete;

    // To be asked before any lookup: FindResourceW takes a null module to mean the running
    // process, so the search would go through this test's own executable.
    bool isLoaded() const { return m_module != nullptr; }

    // The bytes of one resource; empty where there is none.
    QByteArray resource(LPCWSTR type, LPCWSTR name) const
    {
        // Windows wants the name before the type, the reverse of this method's own order.
        const HRSRC found = ::FindResourceW(m_module, name, type);
        if (!found)
            return {};
        const HGLOBAL loaded = ::LoadResource(m_module, found);
        const void *bytes = loaded ? ::LockResource(loaded) : nullptr;
        if (!bytes)
            return {};
        // The bytes are copied, so the result stays valid after the module is freed. The size
        // belongs to the handle that was found, not to the loaded one.
        return QByteArray(static_cast<const char *>(bytes), static_cast<qsizetype>(::SizeofResource(m_module, found)));
    }

    // The names of the resources of one type, in the order of the file
    // (named ones first, then numbers), as "#<number>" for numbers.
    QStringList names(LPCWSTR type) const
    {
        QStringList found;
        ::EnumResourceNamesW(
            m_module, type,
            [](HMODULE, LPCWSTR, LPWSTR name, LONG_PTR list) -> BOOL {
                // The callback is a plain function pointer and can capture nothing, so the list
                // travels through the LONG_PTR argument.
                auto *names = reinterpret_cast<QStringList *>(list);
                // A numbered resource has its number in place of the pointer, which must not be
                // read as a string: manifest 1 arrives as the value 1 and becomes "#1".
                if (IS_INTRESOURCE(name))
                    names->append(QStringLiteral("#%1").arg(reinterpret_cast<quintptr>(name)));
                else
                    names->append(QString::fromWCharArray(name));
                // TRUE asks for the next name. FALSE would end the listing after the first and
                // hide a second icon group or manifest.
                return TRUE;
            },
            reinterpret_cast<LONG_PTR>(&found));
        return found;
    }

private:
    HMODULE m_module;
};

#pragma pack(push, 2)
// One entry of an icon group as it is stored, 14 bytes long. Without the packing to 2 bytes the
// compiler would pad it to 16, and every entry after the first would be read from the wrong place.
struct IconDirectoryEntry
{
    BYTE width;
    BYTE height;
    BYTE colorCount;
    BYTE reserved;
    WORD planes;
    WORD bitCount;
    DWORD bytesInResource;
    WORD id;
};
#pragma pack(pop)

// The line of LICENSE that says whose the program is.
QString copyrightLine()
{
    QFile license(QStringLiteral(QUILLOX_LICENSE));
    if (!license.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    while (!license.atEnd()) {
        const QString line = QString::fromUtf8(license.readLine()).trimmed();
        if (line.startsWith(QStringLiteral("Copyright ")))
            return line;
    }
    return {};
}

} // namespace

// The slots share no state: each one loads the program or reads its version block anew, so they
// can run singly and in any order.
class TestExeResources : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void iconShownByExplorer();
    void iconAtEachSize_data();
    void iconAtEachSize();
    void versionText_data();
    void versionText();
    void versionNumbers();
    void manifest();
};

void TestExeResources::iconShownByExplorer()
{
    ProgramResources resources;
    QVERIFY2(resources.isLoaded(), qPrintable(program));
    // Explorer shows the first icon group of the file; Qt takes IDI_ICON1
    // for windows without an icon of their own.
    const QStringList groups = resources.names(RT_GROUP_ICON);
    // Comparing the whole list checks the count as well as the name, so an additional group fails
    // too.
    QCOMPARE(groups, QStringList{QStringLiteral("IDI_ICON1")});
}

void TestExeResources::iconAtEachSize_data()
{
    QTest::addColumn<int>("side");
    for (int side : {16, 24, 32, 48, 64, 256})
        QTest::addRow("%d x %d", side, side) << side;
}

void TestExeResources::iconAtEachSize()
{
    QFETCH(int, side);
    ProgramResources resources;
    QVERIFY2(resources.isLoaded(), qPrintable(program));
    const QByteArray group = resources.resource(RT_GROUP_ICON, L"IDI_ICON1");
    // The group starts with three WORDs, the last of which, at offset 4, is the number of entries.
    // The size check below then keeps the loop inside the data: six icons need 6 + 6 * 14 = 90
    // bytes.
    QVERIFY2(group.size() >= 6, "no icon group IDI_ICON1");
    WORD count = 0;
    std::memcpy(&count, group.constData() + 4, sizeof count);
    QCOMPARE(group.size(), 6 + count * qsizetype(sizeof(IconDirectoryEntry)));
    // Points into the bytes of group, which must stay alive and unchanged as long as entry is
    // used.
    const IconDirectoryEntry *entry = nullptr;
    for (WORD i = 0; i < count; ++i) {
        const auto *candidate
            = reinterpret_cast<const IconDirectoryEntry *>(group.constData() + 6 + i * sizeof(IconDirectoryEntry));
        // A side of 256 is written as 0.
        if ((candidate->width == 0 ? 256 : candidate->width) == side
            && (candidate->height == 0 ? 256 : candidate->height) == side)
            entry = candidate;
    }
    QVERIFY2(entry != nullptr, "no icon of this size in the group");
    QCOMPARE(entry->bitCount, WORD(32));

    // The group holds only the directory. The picture is a resource of its own, found by the
    // number in the entry.
    QByteArray image = resources.resource(RT_ICON, MAKEINTRESOURCEW(entry->id));
    QCOMPARE(image.size(), qsizetype(entry->bytesInResource));
    const HICON icon = ::CreateIconFromResourceEx(reinterpret_cast<PBYTE>(image.data()), DWORD(image.size()), TRUE,
                                                  0x00030000, side, side, LR_DEFAULTCOLOR);
    QVERIFY2(icon != nullptr, "Windows does not take the icon");
    // GetIconInfo creates new bitmaps for colour and mask, which is why both are deleted below
    // along with the icon.
    ICONINFO info = {};
    QVERIFY(::GetIconInfo(icon, &info));
    BITMAP bitmap = {};
    QVERIFY(::GetObjectW(info.hbmColor, sizeof bitmap, &bitmap) != 0);
    QCOMPARE(int(bitmap.bmWidth), side);
    QCOMPARE(int(bitmap.bmHeight), side);

    // The program's picture is opaque to its corners: an icon drawn from
    // it has no transparent pixel left, an empty one has nothing else.
    BITMAPINFO format = {};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = side;
    // A negative height asks for the rows from top to bottom.
    format.bmiHeader.biHeight = -side;
    format.bmiHeader.biPlanes = 1;
    // At 32 bits a pixel the rows need no padding, so side * side values hold the picture exactly:
    // 65536 for a side of 256.
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    QList<quint32> pixels(side * side);
    const HDC screen = ::GetDC(nullptr);
    const int rows = ::GetDIBits(screen, info.hbmColor, 0, UINT(side), pixels.data(), &format, DIB_RGB_COLORS);
    ::ReleaseDC(nullptr, screen);
    ::DeleteObject(info.hbmColor);
    ::DeleteObject(info.hbmMask);
    ::DestroyIcon(icon);
    // Compared only after the handles are released, because a failed QCOMPARE leaves the function
    // at once.
    QCOMPARE(rows, side);
    // The top byte of each value is the alpha: 0xFF204060 gives 255 and counts as opaque,
    // 0x00204060 gives 0 and is counted.
    const auto transparent
        = std::count_if(pixels.cbegin(), pixels.cend(), [](quint32 pixel) { return pixel >> 24 == 0; });
    QCOMPARE(transparent, 0);
}

void TestExeResources::versionText_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("product") << QStringLiteral("ProductName") << QStringLiteral("Quillox");
    QTest::newRow("description: the menu entry's name")
        << QStringLiteral("FileDescription") << QStringLiteral("Quillox 文件批量改名");
    QTest::newRow("maker") << QStringLiteral("CompanyName") << QStringLiteral("Tamsor");
    QTest::newRow("product version") << QStringLiteral("ProductVersion") << QStringLiteral("1.0.0.0");
    QTest::newRow("file version") << QStringLiteral("FileVersion") << QStringLiteral("1.0.0.0");
    QTest::newRow("copyright: the line of LICENSE") << QStringLiteral("LegalCopyright") << copyrightLine();
    QTest::newRow("file name") << QStringLiteral("OriginalFilename") << QStringLiteral("quillox.exe");
}

void TestExeResources::versionText()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    // Without this, a missing licence line could pass against an equally empty text in the
    // program.
    QVERIFY2(!expected.isEmpty(), "nothing to compare with");
    const DWORD size = ::GetFileVersionInfoSizeW(wide(program).c_str(), nullptr);
    QVERIFY2(size > 0, "no version information");
    // VerQueryValueW hands out pointers into this block, so it must outlive translation and text.
    QByteArray block(size, '\0');
    QVERIFY(::GetFileVersionInfoW(wide(program).c_str(), 0, size, block.data()));

    // The language and code page of the texts, as Properties -> Details
    // finds them: Chinese (PRC), UTF-16.
    void *translation = nullptr;
    UINT length = 0;
    QVERIFY(::VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", &translation, &length));
    // The length is in bytes here, and one pair of language and code page takes 4. Only the first
    // pair is read.
    QVERIFY(length >= 4);
    WORD language[2] = {};
    std::memcpy(language, translation, sizeof language);
    QCOMPARE(language[0], WORD(0x0804));
    QCOMPARE(language[1], WORD(1200));

    // Both numbers are written as four hex digits with leading zeros: 0x0804 and 1200, which is
    // 0x04B0, give "\StringFileInfo\080404b0\ProductName" for the first row.
    const QString path = QStringLiteral("\\StringFileInfo\\%1%2\\%3")
                             .arg(language[0], 4, 16, QLatin1Char('0'))
                             .arg(language[1], 4, 16, QLatin1Char('0'))
                             .arg(name);
    void *text = nullptr;
    QVERIFY2(::VerQueryValueW(block.data(), wide(path).c_str(), &text, &length), qPrintable(path));
    QCOMPARE(QString::fromWCharArray(static_cast<const wchar_t *>(text)), expected);
}

// The version is stored a second time as plain numbers, apart from the texts that versionText()
// reads. A new version has to change both, and the expected values in both tests.
void TestExeResources::versionNumbers()
{
    const DWORD size = ::GetFileVersionInfoSizeW(wide(program).c_str(), nullptr);
    QVERIFY2(size > 0, "no version information");
    QByteArray block(size, '\0');
    QVERIFY(::GetFileVersionInfoW(wide(program).c_str(), 0, size, block.data()));
    void *fixed = nullptr;
    UINT length = 0;
    // The path "\" stands for the fixed part of the block, which does not depend on a language.
    QVERIFY(::VerQueryValueW(block.data(), L"\\", &fixed, &length));
    QCOMPARE(length, UINT(sizeof(VS_FIXEDFILEINFO)));
    const auto *numbers = static_cast<const VS_FIXEDFILEINFO *>(fixed);
    QCOMPARE(numbers->dwSignature, DWORD(0xFEEF04BD));
    // 1.0.0.0
    QCOMPARE(numbers->dwFileVersionMS, DWORD(MAKELONG(0, 1)));
    // The upper half holds the first two numbers, with the major one in the high word: 1.0 is
    // 0x00010000. This lower half holds the last two.
    QCOMPARE(numbers->dwFileVersionLS, DWORD(0));
    QCOMPARE(numbers->dwProductVersionMS, DWORD(MAKELONG(0, 1)));
    QCOMPARE(numbers->dwProductVersionLS, DWORD(0));
    QCOMPARE(numbers->dwFileType, DWORD(VFT_APP));
}

void TestExeResources::manifest()
{
    ProgramResources resources;
    QVERIFY2(resources.isLoaded(), qPrintable(program));
    // The loader reads the manifest numbered 1; a second one would be
    // ambiguous.
    QCOMPARE(resources.names(RT_MANIFEST), QStringList{QStringLiteral("#1")});
    const QByteArray text = resources.resource(RT_MANIFEST, MAKEINTRESOURCEW(1));
    QVERIFY(!text.isEmpty());

    // Each setting counts only in its own namespace: in another one Windows
    // passes over it without a word.
    const QString settings2005 = QStringLiteral("http://schemas.microsoft.com/SMI/2005/WindowsSettings");
    const QString settings2016 = QStringLiteral("http://schemas.microsoft.com/SMI/2016/WindowsSettings");
    const QString compatibility = QStringLiteral("urn:schemas-microsoft-com:compatibility.v1");
    const QString security = QStringLiteral("urn:schemas-microsoft-com:asm.v3");
    QMap<QString, QString> values;
    QSet<QString> supportedOs;
    QString executionLevel;
    QString uiAccess;
    QXmlStreamReader reader(text);
    while (!reader.atEnd()) {
        // End tags, text and comments are passed over, since what is looked for begins with an
        // element's start.
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        // The name comes without its prefix, so the manifest may use any prefix as long as the
        // namespace is right.
        const QString name = reader.name().toString();
        const QString space = reader.namespaceUri().toString();
        if (name == QStringLiteral("supportedOS") && space == compatibility) {
            // Lower case makes the comparison independent of how the identifier is written, and
            // the set makes it independent of the order.
            supportedOs.insert(reader.attributes().value(QStringLiteral("Id")).toString().toLower());
        } else if (name == QStringLiteral("requestedExecutionLevel") && space == security) {
            executionLevel = reader.attributes().value(QStringLiteral("level")).toString();
            uiAccess = reader.attributes().value(QStringLiteral("uiAccess")).toString();
        } else if (name == QStringLiteral("dpiAware") && space == settings2005) {
            // Reading the text moves the reader on to the element's end tag. Trimming allows line
            // breaks around the value.
            values.insert(name, reader.readElementText().trimmed());
        } else if ((name == QStringLiteral("dpiAwareness") || name == QStringLiteral("longPathAware"))
                   && space == settings2016) {
            values.insert(name, reader.readElementText().trimmed());
        }
    }
    // atEnd() is also true after a parse error, so broken XML ends the loop just like a complete
    // manifest. Only this check tells them apart.
    QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));

    // A setting that is missing or stands in another namespace was never inserted, so value()
    // gives an empty text and the comparison fails.
    QCOMPARE(values.value(QStringLiteral("dpiAwareness")), QStringLiteral("PerMonitorV2"));
    QCOMPARE(values.value(QStringLiteral("dpiAware")), QStringLiteral("true/pm"));
    QCOMPARE(values.value(QStringLiteral("longPathAware")), QStringLiteral("true"));
    // With asInvoker the program runs with the rights of whoever starts it and does not ask for
    // elevation.
    QCOMPARE(executionLevel, QStringLiteral("asInvoker"));
    QCOMPARE(uiAccess, QStringLiteral("false"));
    const QSet<QString> windows7To11 = {
        QStringLiteral("{35138b9a-5d96-4fbd-8e2d-a2440225f93a}"), // 7
        QStringLiteral("{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}"), // 8
        QStringLiteral("{1f676c76-80e1-4239-95bb-83d0f6d0da78}"), // 8.1
        QStringLiteral("{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"), // 10 and 11
    };
    // The sets must be equal, so an additional identifier fails the test just as a missing one
    // does.
    QCOMPARE(supportedOs, windows7To11);
}

QTEST_MAIN(TestExeResources)
#include "tst_exeresources.moc"
