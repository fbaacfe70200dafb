/*
 * Converts key combinations between their stored form, their text and Qt's keys. Only letters,
 * digits, F1 to F12 and the keys of the table have names and Qt keys; any other code has neither,
 * so its combinations print as empty text and give an empty key sequence.
 */
#include "platform/vcl/ShortCuts.h"



namespace {

// Names of the keys that are not letters or digits, as the platform writes them.
const QList<QPair<WORD, QString>>& KeyNames()
{
    // Searched linearly by both KeyName and TextToShortCut.
    static const QList<QPair<WORD, QString>> names = {
        { VK_BACK, QStringLiteral("BkSp") }, { VK_TAB, QStringLiteral("Tab") },
        { VK_RETURN, QStringLiteral("Enter") }, { VK_ESCAPE, QStringLiteral("Esc") },
        { VK_SPACE, QStringLiteral("Space") }, { VK_PRIOR, QStringLiteral("PgUp") },
        { VK_NEXT, QStringLiteral("PgDn") }, { VK_END, QStringLiteral("End") },
        { VK_HOME, QStringLiteral("Home") }, { VK_LEFT, QStringLiteral("Left") },
        { VK_UP, QStringLiteral("Up") }, { VK_RIGHT, QStringLiteral("Right") },
        { VK_DOWN, QStringLiteral("Down") }, { VK_INSERT, QStringLiteral("Ins") },
        { VK_DELETE, QStringLiteral("Del") },
    };
    return names;
}

QString KeyName(WORD key)
{
    // Letters and digits are their own character; function keys are counted from F1, so VK_F1 + 4
    // gives "F5"; anything unlisted gives an empty name.
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))
        return QString(QChar(key));
    if (key >= VK_F1 && key <= VK_F12)
        return QStringLiteral("F%1").arg(key - VK_F1 + 1);
    for (const auto& [code, name] : KeyNames())
        if (code == key)
            return name;
    return QString();
}

int QtKeyOf(WORD key)
{
    // Relies on Qt's A to Z, 0 to 9 and F1 to F12 keys being consecutive; 0 means no Qt key.
    if (key >= 'A' && key <= 'Z')
        return Qt::Key_A + (key - 'A');
    if (key >= '0' && key <= '9')
        return Qt::Key_0 + (key - '0');
    if (key >= VK_F1 && key <= VK_F12)
        return Qt::Key_F1 + (key - VK_F1);
    switch (key) {
    case VK_BACK: return Qt::Key_Backspace;
    case VK_TAB: return Qt::Key_Tab;
    case VK_RETURN: return Qt::Key_Return;
    case VK_ESCAPE: return Qt::Key_Escape;
    case VK_SPACE: return Qt::Key_Space;
    case VK_PRIOR: return Qt::Key_PageUp;
    case VK_NEXT: return Qt::Key_PageDown;
    case VK_END: return Qt::Key_End;
    case VK_HOME: return Qt::Key_Home;
    case VK_LEFT: return Qt::Key_Left;
    case VK_UP: return Qt::Key_Up;
    case VK_RIGHT: return Qt::Key_Right;
    case VK_DOWN: return Qt::Key_Down;
    case VK_INSERT: return Qt::Key_Insert;
    case VK_DELETE: return Qt::Key_Delete;
    default: return 0;
    }
}

} // namespace

TShortCut ShortCut(WORD key, TShiftState shift)
{
    // A code above the low byte cannot be stored and yields 0. Ctrl with 'F' (0x46) gives 0x4046.
    if (key & 0xFF00)
        return 0;
    TShortCut result = key;
    if (shift & ssShift) result |= scShift;
    if (shift & ssCtrl) result |= scCtrl;
    if (shift & ssAlt) result |= scAlt;
    return result;
}

void ShortCutToKey(TShortCut shortCut, WORD& key, TShiftState& shift)
{
    // The modifier bits are dropped from the key, leaving the low byte.
    key = shortCut & 0xFF;
    shift = TShiftState();
    if (shortCut & scShift) shift |= ssShift;
    if (shortCut & scCtrl) shift |= ssCtrl;
    if (shortCut & scAlt) shift |= ssAlt;
}

QString ShortCutToText(TShortCut shortCut)
{
    const QString name = KeyName(shortCut & 0xFF);
    if (name.isEmpty())
        return QString();
    QString result;
    // Modifiers are always written in the order Shift, Ctrl, Alt, whatever order they were parsed
    // in.
    if (shortCut & scShift) result += QStringLiteral("Shift+");
    if (shortCut & scCtrl) result += QStringLiteral("Ctrl+");
    if (shortCut & scAlt) result += QStringLiteral("Alt+");
    return result + name;
}

TShortCut TextToShortCut(const QString& text)
{
    QString rest = text.trimmed();
    TShortCut shift = 0;
    // Prefixes may come in any order or repeat, ignoring case: "ctrl+shift+f12" sets scCtrl and
    // scShift and leaves "f12".
    for (;;) {
        if (rest.startsWith(QLatin1String("Shift+"), Qt::CaseInsensitive)) {
            shift |= scShift;
            rest = rest.mid(6);
        } else if (rest.startsWith(QLatin1String("Ctrl+"), Qt::CaseInsensitive)) {
            shift |= scCtrl;
            rest = rest.mid(5);
        } else if (rest.startsWith(QLatin1String("Alt+"), Qt::CaseInsensitive)) {
            shift |= scAlt;
            rest = rest.mid(4);
        } else {
            break;
        }
    }
    // The key is found by naming every code from 1 to 255 and comparing; text with only modifiers
    // or an unknown name gives 0.
    for (int key = 1; key < 256; ++key) {
        const QString name = KeyName(static_cast<WORD>(key));
        if (!name.isEmpty() && name.compare(rest, Qt::CaseInsensitive) == 0)
            return static_cast<TShortCut>(key | shift);
    }
    return 0;
}

TShortCut ShortCutOf(int qtKey, Qt::KeyboardModifiers modifiers)
{
    const WORD key = VirtualKeyOf(qtKey);
    // A modifier key pressed alone is no combination.
    if (!key || key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU)
        return 0;
    return ShortCut(key, ShiftStateOf(modifiers));
}

QKeySequence KeySequenceOf(TShortCut shortCut)
{
    const int key = QtKeyOf(shortCut & 0xFF);
    if (!key)
        return QKeySequence();
    Qt::KeyboardModifiers modifiers;
    if (shortCut & scShift) modifiers |= Qt::ShiftModifier;
    if (shortCut & scCtrl) modifiers |= Qt::ControlModifier;
    if (shortCut & scAlt) modifiers |= Qt::AltModifier;
    return QKeySequence(QKeyCombination(modifiers, static_cast<Qt::Key>(key)));
}
