/*
 * Turns a filter expression into a tree of TFilterNode and tests that tree against one row at a
 * time. TLocalFilter::Parse hands the text to TFilterParser, which tokenizes all of it in its
 * constructor and then builds the tree by recursive descent, with OR above AND above NOT above
 * comparisons above operands. Field names are resolved to indexes through the caller's callback
 * during parsing. Matches walks the stored root with a TEvaluator that fetches each field's value
 * through a second callback, so the tree holds indexes, not values, and is reused for every row.
 * Unreadable text raises EFilterError, and a blank expression leaves no root, so every row passes.
 */
#include "platform/data/LocalFilter.h"

#include <QDateTime>

#include "platform/data/OraErrors.h"

namespace {

// End is the kind of the sentinel token pushed after the last real one, so Cur() always has a
// token to look at.
enum class TTok { End, Name, Number, Text, Op, LParen, RParen };

// For a Text token, Text is the value without quotes and with doubled quotes collapsed, while
// Source keeps the slice as written; an empty Source is how Fail recognises the end sentinel.
struct TFilterToken {
    TTok Kind = TTok::End;
    QString Text; // the name, the text's value, the number, the operator
    int Pos = 0;  // 1-based
    QString Source; // as written, for error texts
};

// The tokenizer produces both "<>" and "!=", and both become Ne.
enum class TCmp { Eq, Ne, Lt, Gt, Le, Ge };

// Tries each format in order and returns the first valid parse. A text with only day, month and
// year fails the first two dotted formats and is read by the third, at midnight. An invalid result
// means that no format fits, and Compare then falls through to comparing numbers or text.
QDateTime ParseFilterDate(const QString& text)
{
    static const char* const formats[] = { "dd.MM.yyyy HH:mm:ss", "dd.MM.yyyy HH:mm", "dd.MM.yyyy",
                                           "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd",
                                           "yyyy-MM-ddTHH:mm:ss", "d.M.yyyy H:mm:ss", "d.M.yyyy" };
    const QString t = text.trimmed();
    for (const char* f : formats) {
        QDateTime dt = QDateTime::fromString(t, QLatin1String(f));
        if (dt.isValid())
            return dt;
    }
    return QDateTime();
}

// Bool counts as numeric, so a Boolean value compared with 1 or 0 takes the number path, with true
// read as 1.
bool IsNumeric(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

// Strings are parsed too: when the plain parse fails, commas become points and the parse is
// retried, so "3,5" reads as 3.5. Any other type, or a string that is not a number, gives false,
// and Compare then compares the values as text.
bool ToNumber(const QVariant& v, double& out)
{
    // The types rows hold, read directly: QVariant's conversions cost more
    // than the comparison when a filter runs over every row.
    switch (v.typeId()) {
    case QMetaType::Int:
        out = *static_cast<const int*>(v.constData());
        return true;
    case QMetaType::LongLong:
        out = double(*static_cast<const qlonglong*>(v.constData()));
        return true;
    case QMetaType::Double:
        out = *static_cast<const double*>(v.constData());
        return true;
    default:
        break;
    }
    // The remaining numeric types, Bool among them, go through QVariant's own conversion.
    if (IsNumeric(v)) {
        out = v.toDouble();
        return true;
    }
    if (v.typeId() == QMetaType::QString) {
        QString s = v.toString().trimmed();
        bool ok = false;
        out = s.toDouble(&ok);
        if (!ok) {
            s.replace(u',', u'.');
            out = s.toDouble(&ok);
        }
        return ok;
    }
    return false;
}

// An Int or LongLong value.
qlonglong IntegerOf(const QVariant& v)
{
    // The caller must have checked that the type is Int or LongLong, as Compare does, because the
    // value is read straight from the variant's storage as one of those two types.
    return v.typeId() == QMetaType::Int ? *static_cast<const int*>(v.constData())
                                        : *static_cast<const qlonglong*>(v.constData());
}

// Applies one TCmp to two values of the same type. It is used with qlonglong, double, epoch
// milliseconds, and the result of QString::compare taken against 0.
template <class T>
bool Holds(TCmp op, T a, T b)
{
    switch (op) {
    case TCmp::Eq:
        return a == b;
    case TCmp::Ne:
        return a != b;
    case TCmp::Lt:
        return a < b;
    case TCmp::Gt:
        return a > b;
    case TCmp::Le:
        return a <= b;
    case TCmp::Ge:
        return a >= b;
    }
    return false;
}

} // namespace

// Or and And use Terms; Not uses A; IsNull uses A and Negate; Compare uses A, B and Op; Field uses
// FieldIndex; Const and Truth use Value, and a Const with a null Value is the NULL literal.
struct TFilterNode {
    enum Kind { Or, And, Not, Compare, IsNull, Field, Const, Truth } K;
    // Or and And hold their terms side by side, so that a long chain of
    // them makes a flat node, not a tree as deep as the chain is long.
    std::vector<std::unique_ptr<TFilterNode>> Terms;
    std::unique_ptr<TFilterNode> A, B;
    TCmp Op = TCmp::Eq;
    bool Negate = false;
    int FieldIndex = -1;
    QVariant Value;

    explicit TFilterNode(Kind k)
        : K(k)
    {
    }
};

namespace {

// Brackets and NOTs nested deeper than this are refused: far beyond any
// filter a window or a user writes, and well inside the stack that parsing,
// evaluating and freeing such a tree need.
constexpr int MaxFilterNesting = 256;

// FPos is the index of the current token, and each Parse method leaves it just past what it has
// consumed. The token vector is complete before any parsing starts.
class TFilterParser {
public:
    TFilterParser(const QString& text, const std::function<int(const QString&)>& fieldIndex,
                  const std::function<TFieldType(int)>& fieldType)
        : FText(text)
        , FFieldIndex(fieldIndex)
        , FFieldType(fieldType)
    {
        Tokenize();
    }

    // Any token left over after the top-level OR is an error, so "A = 1 B" fails at "B".
    std::unique_ptr<TFilterNode> Parse()
    {
        auto root = ParseOr();
        if (Cur().Kind != TTok::End)
            Fail(QStringLiteral("unexpected"), Cur());
        return root;
    }

private:
    // The message quotes the whole filter, the problem, the token as written and its 1-based
    // position. The end sentinel has no Source, so it is named as the end of the expression.
    [[noreturn]] void Fail(const QString& what, const TFilterToken& at)
    {
        const QString token = at.Source.isEmpty() ? QStringLiteral("end of expression") : at.Source;
        throw EFilterError(QStringLiteral("Cannot read the filter \"%1\": %2 \"%3\" at position %4")
                               .arg(FText, what, token)
                               .arg(at.Pos),
                           at.Pos, token);
    }

    // Makes one pass over the text. Each branch leaves i just past its token, and after the branch
    // Source is set to the slice from start to i, replacing the partial Source that the error
    // paths set.
    void Tokenize()
    {
        const int n = int(FText.size());
        int i = 0;
        while (i < n) {
            const QChar c = FText.at(i);
            const int start = i;
            if (c.isSpace()) {
                ++i;
                continue;
            }
            TFilterToken t;
            t.Pos = start + 1;
            if (c == u'(' || c == u')') {
                t.Kind = c == u'(' ? TTok::LParen : TTok::RParen;
                t.Text = c;
                ++i;
            } else if (c == u'\'') {
                ++i;
                QString value;
                for (;;) {
                    if (i >= n) {
                        t.Source = FText.mid(start);
                        Fail(QStringLiteral("unterminated text"), t);
                    }
                    if (FText.at(i) == u'\'') {
                        if (i + 1 < n && FText.at(i + 1) == u'\'') {
                            value += u'\'';
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    value += FText.at(i++);
                }
                t.Kind = TTok::Text;
                t.Text = value;
            } else if (c == u'[' || c == u'"') {
                const QChar close = c == u'[' ? u']' : u'"';
                const int end = int(FText.indexOf(close, i + 1));
                if (end < 0) {
                    t.Source = FText.mid(start);
                    Fail(QStringLiteral("unterminated field name"), t);
                }
                t.Kind = TTok::Name;
                t.Text = FText.mid(i + 1, end - i - 1);
                i = end + 1;
            } else if (c.isDigit() || ((c == u'-' || c == u'.') && i + 1 < n && FText.at(i + 1).isDigit()
                                       && !LastIsOperand())) {
                ++i;
                // Digits and points are taken greedily, so "1.2.3" becomes one token that
                // ParseOperand then refuses as not a number.
                while (i < n && (FText.at(i).isDigit() || FText.at(i) == u'.'))
                    ++i;
                // The exponent is taken only when a digit follows the "e" and its optional sign;
                // otherwise the "e" is left to start the next token.
                if (i < n && (FText.at(i) == u'e' || FText.at(i) == u'E')) {
                    int j = i + 1;
                    if (j < n && (FText.at(j) == u'+' || FText.at(j) == u'-'))
                        ++j;
                    if (j < n && FText.at(j).isDigit()) {
                        i = j;
                        while (i < n && FText.at(i).isDigit())
                            ++i;
                    }
                }
                t.Kind = TTok::Number;
                t.Text = FText.mid(start, i - start);
            } else if (c.isLetter() || c == u'_') {
                while (i < n && (FText.at(i).isLetterOrNumber() || FText.at(i) == u'_' || FText.at(i) == u'$'
                                 || FText.at(i) == u'#' || FText.at(i) == u'.'))
                    ++i;
                t.Kind = TTok::Name;
                t.Text = FText.mid(start, i - start);
            } else if (c == u'=' || c == u'<' || c == u'>' || c == u'!') {
                ++i;
                if (i < n && ((c == u'<' && (FText.at(i) == u'>' || FText.at(i) == u'='))
                              || ((c == u'>' || c == u'!') && FText.at(i) == u'=')))
                    ++i;
                t.Kind = TTok::Op;
                t.Text = FText.mid(start, i - start);
                if (t.Text == QLatin1String("!")) {
                    t.Source = t.Text;
                    Fail(QStringLiteral("unknown operator"), t);
                }
            } else {
                t.Source = c;
                Fail(QStringLiteral("unexpected character"), t);
            }
            t.Source = FText.mid(start, i - start);
            FTokens.push_back(t);
        }
        // The sentinel's position is one past the end of the text, so errors at the end report a
        // column just after the last character.
        TFilterToken end;
        end.Pos = n + 1;
        FTokens.push_back(end);
    }

    // Tells whether a minus sign or a point in front of a digit begins a number or follows an
    // operand.
    bool LastIsOperand() const
    {
        if (FTokens.empty())
            return false;
        const TTok k = FTokens.back().Kind;
        return k == TTok::Name || k == TTok::Number || k == TTok::Text || k == TTok::RParen;
    }

    const TFilterToken& Cur() const { return FTokens[FPos]; }
    // Keywords are Name tokens, compared without regard to case.
    bool IsKeyword(const char* word) const
    {
        return Cur().Kind == TTok::Name && Cur().Text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }

    // With a single term, the term itself is returned, so an Or node always holds at least two
    // terms. And nodes follow the same rule in ParseAnd.
    std::unique_ptr<TFilterNode> ParseOr()
    {
        auto first = ParseAnd();
        if (!IsKeyword("OR"))
            return first;
        auto node = std::make_unique<TFilterNode>(TFilterNode::Or);
        node->Terms.push_back(std::move(first));
        while (IsKeyword("OR")) {
            ++FPos;
            node->Terms.push_back(ParseAnd());
        }
        return node;
    }

    std::unique_ptr<TFilterNode> ParseAnd()
    {
        auto first = ParseNot();
        if (!IsKeyword("AND"))
            return first;
        auto node = std::make_unique<TFilterNode>(TFilterNode::And);
        node->Terms.push_back(std::move(first));
        while (IsKeyword("AND")) {
            ++FPos;
            node->Terms.push_back(ParseNot());
        }
        return node;
    }

    // One level deeper (a bracket or a NOT at the current token); the
    // level is left when the guard goes.
    class TNestingGuard {
    public:
        // Counts one level on entry and fails once the count passes MaxFilterNesting. The
        // destructor also runs while an exception unwinds, so each level entered is always left
        // again.
        explicit TNestingGuard(TFilterParser& parser)
            : FParser(parser)
        {
            if (++FParser.FDepth > MaxFilterNesting)
                FParser.Fail(QStringLiteral("too deeply nested (more than %1 brackets and NOTs):")
                                 .arg(MaxFilterNesting),
                             FParser.Cur());
        }
        ~TNestingGuard() { --FParser.FDepth; }
        TNestingGuard(const TNestingGuard&) = delete;
        TNestingGuard& operator=(const TNestingGuard&) = delete;

    private:
        TFilterParser& FParser;
    };

    // NOT binds tighter than AND and OR and may repeat, as in "NOT NOT A"; each NOT takes one
    // nesting level.
    std::unique_ptr<TFilterNode> ParseNot()
    {
        if (IsKeyword("NOT")) {
            TNestingGuard nested(*this);
            ++FPos;
            auto node = std::make_unique<TFilterNode>(TFilterNode::Not);
            node->A = ParseNot();
            return node;
        }
        return ParseCompare();
    }

    // The NULL literal parses to a Const whose Value is left null.
    static bool IsNullConst(const TFilterNode& n) { return n.K == TFilterNode::Const && n.Value.isNull(); }

    std::unique_ptr<TFilterNode> ParseCompare()
    {
        // Holding a reference is possible because FTokens does not change once Tokenize has
        // finished.
        const TFilterToken& first = Cur();
        auto left = ParseOperand();
        if (IsKeyword("IS")) {
            ++FPos;
            auto node = std::make_unique<TFilterNode>(TFilterNode::IsNull);
            if (IsKeyword("NOT")) {
                node->Negate = true;
                ++FPos;
            }
            if (!IsKeyword("NULL"))
                Fail(QStringLiteral("NULL expected instead of"), Cur());
            ++FPos;
            node->A = std::move(left);
            return node;
        }
        // Without an operator, an operand stands alone only when it gives a truth value: TRUE or
        // FALSE, a bracketed condition, or a Boolean field. "A AND B" over integer fields is
        // refused.
        if (Cur().Kind != TTok::Op) {
            // A lone operand is a condition only when it is a truth value.
            if (left->K == TFilterNode::Truth || left->K == TFilterNode::Compare || left->K == TFilterNode::Or
                || left->K == TFilterNode::And || left->K == TFilterNode::Not || left->K == TFilterNode::IsNull)
                return left;
            if (left->K == TFilterNode::Field && FFieldType(left->FieldIndex) == ftBoolean)
                return left;
            if (Cur().Kind == TTok::End)
                Fail(QStringLiteral("a comparison is missing after"), first);
            Fail(QStringLiteral("a comparison operator expected instead of"), Cur());
        }
        // The tokenizer produces no operators other than these, so whatever reaches the final else
        // is ">=".
        const QString op = Cur().Text;
        ++FPos;
        TCmp cmp = TCmp::Eq;
        if (op == QLatin1String("="))
            cmp = TCmp::Eq;
        else if (op == QLatin1String("<>") || op == QLatin1String("!="))
            cmp = TCmp::Ne;
        else if (op == QLatin1String("<"))
            cmp = TCmp::Lt;
        else if (op == QLatin1String(">"))
            cmp = TCmp::Gt;
        else if (op == QLatin1String("<="))
            cmp = TCmp::Le;
        else
            cmp = TCmp::Ge;
        const TFilterToken& rightToken = Cur();
        auto right = ParseOperand();
        // A comparison with the NULL literal becomes an IsNull test of the other side: "X = NULL"
        // acts as "X IS NULL" and "NULL <> X" as "X IS NOT NULL", while "X < NULL" is refused.
        if (IsNullConst(*left) || IsNullConst(*right)) {
            if (cmp != TCmp::Eq && cmp != TCmp::Ne)
                Fail(QStringLiteral("only = and <> compare with"), IsNullConst(*right) ? rightToken : first);
            auto node = std::make_unique<TFilterNode>(TFilterNode::IsNull);
            node->Negate = cmp == TCmp::Ne;
            node->A = IsNullConst(*left) ? std::move(right) : std::move(left);
            return node;
        }
        auto node = std::make_unique<TFilterNode>(TFilterNode::Compare);
        node->Op = cmp;
        node->A = std::move(left);
        node->B = std::move(right);
        return node;
    }

    std::unique_ptr<TFilterNode> ParseOperand()
    {
        const TFilterToken t = Cur();
        switch (t.Kind) {
        // A bracket adds no node of its own and returns the inner tree directly.
        case TTok::LParen: {
            TNestingGuard nested(*this);
            ++FPos;
            auto inner = ParseOr();
            if (Cur().Kind != TTok::RParen)
                Fail(QStringLiteral("\")\" expected instead of"), Cur());
            ++FPos;
            return inner;
        }
        case TTok::Number: {
            ++FPos;
            auto node = std::make_unique<TFilterNode>(TFilterNode::Const);
            bool ok = false;
            // Integer literals are tried first, so whole numbers compare exactly as qlonglong;
            // "2.5" and "1e3" fail that parse and are stored as double.
            const qlonglong i = t.Text.toLongLong(&ok);
            if (ok) {
                node->Value = i;
            } else {
                const double d = t.Text.toDouble(&ok);
                if (!ok)
                    Fail(QStringLiteral("not a number:"), t);
                node->Value = d;
            }
            return node;
        }
        case TTok::Text: {
            ++FPos;
            auto node = std::make_unique<TFilterNode>(TFilterNode::Const);
            node->Value = t.Text;
            return node;
        }
        case TTok::Name: {
            ++FPos;
            if (t.Text.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0)
                return std::make_unique<TFilterNode>(TFilterNode::Const);
            if (t.Text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0
                || t.Text.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0) {
                auto node = std::make_unique<TFilterNode>(TFilterNode::Truth);
                node->Value = t.Text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0;
                return node;
            }
            // A keyword found where an operand should be fails here, rather than being looked up
            // as a field.
            static const char* const keywords[] = { "AND", "OR", "NOT", "IS" };
            for (const char* k : keywords)
                if (t.Text.compare(QLatin1String(k), Qt::CaseInsensitive) == 0)
                    Fail(QStringLiteral("an operand expected instead of"), t);
            // Field names are resolved once, during parsing, so an unknown name fails Parse
            // instead of failing on each row.
            const int index = FFieldIndex(t.Text);
            if (index < 0)
                Fail(QStringLiteral("unknown field"), t);
            auto node = std::make_unique<TFilterNode>(TFilterNode::Field);
            node->FieldIndex = index;
            return node;
        }
        // Fail never returns, so neither these cases nor the function needs a return.
        case TTok::End:
            Fail(QStringLiteral("an operand expected at"), t);
        default:
            Fail(QStringLiteral("an operand expected instead of"), t);
        }
    }

    QString FText;
    std::function<int(const QString&)> FFieldIndex;
    std::function<TFieldType(int)> FFieldType;
    std::vector<TFilterToken> FTokens;
    size_t FPos = 0;
    int FDepth = 0; // brackets and NOTs open at the current token
};

} // namespace

TLocalFilter::TLocalFilter() = default;
TLocalFilter::~TLocalFilter() = default;
TLocalFilter::TLocalFilter(TLocalFilter&&) noexcept = default;
TLocalFilter& TLocalFilter::operator=(TLocalFilter&&) noexcept = default;

// A blank or all-whitespace expression clears the filter. Otherwise FRoot is assigned only after
// parser.Parse returns, so when parsing raises, the previous filter stays in force.
void TLocalFilter::Parse(const QString& expression, const std::function<int(const QString&)>& fieldIndex,
                         const std::function<TFieldType(int)>& fieldType)
{
    if (expression.trimmed().isEmpty()) {
        FRoot.reset();
        return;
    }
    TFilterParser parser(expression, fieldIndex, fieldType);
    FRoot = parser.Parse();
}

namespace {

// Value refers to the callback passed to Matches and is used only within that call.
struct TEvaluator {
    const std::function<QVariant(int)>& Value;
    bool CaseInsensitive;
    bool PartialCompare;

    // A condition used as an operand is evaluated into a bool value, so "(A = 1) = TRUE" compares
    // two Booleans, which take the number path as 1 and 0.
    QVariant Operand(const TFilterNode& n) const
    {
        if (n.K == TFilterNode::Field)
            return Value(n.FieldIndex);
        if (n.K == TFilterNode::Const || n.K == TFilterNode::Truth)
            return n.Value;
        return Eval(n);
    }

    // The checks run in a fixed order: a null on either side gives false; then date-times, when
    // either side is one and both sides can be read as dates; then numbers, when either side is
    // numeric and both sides convert; then text. An Int field holding 10 compared with '9' takes
    // the number path and is greater, where a text comparison would put "10" first.
    bool Compare(const TFilterNode& n) const
    {
        QVariant a = Operand(*n.A);
        QVariant b = Operand(*n.B);
        if (a.isNull() || b.isNull())
            return false;
        // date-times
        if (a.typeId() == QMetaType::QDateTime || b.typeId() == QMetaType::QDateTime) {
            QDateTime da = a.typeId() == QMetaType::QDateTime ? a.toDateTime() : ParseFilterDate(a.toString());
            QDateTime db = b.typeId() == QMetaType::QDateTime ? b.toDateTime() : ParseFilterDate(b.toString());
            if (da.isValid() && db.isValid())
                return Holds(n.Op, da.toMSecsSinceEpoch(), db.toMSecsSinceEpoch());
        }
        // numbers
        if (IsNumeric(a) || IsNumeric(b)) {
            double x = 0, y = 0;
            if (ToNumber(a, x) && ToNumber(b, y)) {
                // When both sides are integers they are compared as qlonglong, so values beyond
                // double's exact range still compare exactly.
                if ((a.typeId() == QMetaType::LongLong || a.typeId() == QMetaType::Int)
                    && (b.typeId() == QMetaType::LongLong || b.typeId() == QMetaType::Int))
                    return Holds(n.Op, IntegerOf(a), IntegerOf(b));
                return Holds(n.Op, x, y);
            }
        }
        QString sa = a.toString(), sb = b.toString();
        // The prefix match applies only to = and <> with a literal on the right that ends in "*".
        // 'AB*' then matches "AB" and "ABC", and a "*" on the left side is never read this way.
        if (PartialCompare && (n.Op == TCmp::Eq || n.Op == TCmp::Ne) && n.B->K == TFilterNode::Const
            && sb.endsWith(u'*')) {
            const bool starts = sa.startsWith(sb.left(sb.size() - 1), CaseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
            return n.Op == TCmp::Eq ? starts : !starts;
        }
        // All other values compare as text, with case following CaseInsensitive.
        const int c = QString::compare(sa, sb, CaseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
        return Holds(n.Op, c, 0);
    }

    // Or stops at the first true term and And at the first false one, so the remaining terms are
    // not evaluated.
    bool Eval(const TFilterNode& n) const
    {
        switch (n.K) {
        case TFilterNode::Or:
            for (const auto& term : n.Terms)
                if (Eval(*term))
                    return true;
            return false;
        case TFilterNode::And:
            for (const auto& term : n.Terms)
                if (!Eval(*term))
                    return false;
            return true;
        case TFilterNode::Not:
            return !Eval(*n.A);
        case TFilterNode::IsNull: {
            const bool isNull = Operand(*n.A).isNull();
            return n.Negate ? !isNull : isNull;
        }
        case TFilterNode::Compare:
            return Compare(n);
        // A bare field counts as true only when it is not null and converts to true.
        case TFilterNode::Field: {
            const QVariant v = Value(n.FieldIndex);
            return !v.isNull() && v.toBool();
        }
        case TFilterNode::Truth:
            return n.Value.toBool();
        case TFilterNode::Const:
            return false;
        }
        return false;
    }
};

} // namespace

// Without a root every row passes. The evaluator copies CaseInsensitive and PartialCompare on each
// call, so changing them after Parse takes effect on the next row.
bool TLocalFilter::Matches(const std::function<QVariant(int)>& value) const
{
    if (!FRoot)
        return true;
    TEvaluator e { value, CaseInsensitive, PartialCompare };
    return e.Eval(*FRoot);
}
