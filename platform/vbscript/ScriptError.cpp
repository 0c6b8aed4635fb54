#include "platform/vbscript/ScriptError.h"

#include <QStringList>

namespace platform::vbscript {

namespace {

struct ErrorText {
    int number;
    const char* text;
    const char16_t* local;
};

constexpr ErrorText kErrorTexts[] = {
    {kInvalidProcedureCall, "Invalid procedure call or argument", u"无效的过程调用或参数"},
    {kOverflow, "Overflow", u"溢出"},
    {kOutOfMemory, "Out of memory", u"内存不够"},
    {kSubscriptOutOfRange, "Subscript out of range", u"下标越界"},
    {kArrayFixed, "This array is fixed or temporarily locked", u"该数组为定长的或临时被锁定"},
    {kDivisionByZero, "Division by zero", u"被零除"},
    {kTypeMismatch, "Type mismatch", u"类型不匹配"},
    {kOutOfStringSpace, "Out of string space", u"字符串空间不够"},
    {kOutOfStackSpace, "Out of stack space", u"堆栈溢出"},
    {kSubOrFunctionNotDefined, "Sub or Function not defined", u"子程序或函数未定义"},
    {kForLoopNotInitialized, "For loop not initialized", u"For 循环未初始化"},
    {kInvalidUseOfNull, "Invalid use of Null", u"无效使用 Null"},
    {kObjectRequired, "Object required", u"缺少对象"},
    {kCannotCreateObject, "ActiveX component can't create object", u"ActiveX 部件不能创建对象"},
    {kNotSupportedByObject, "Object doesn't support this property or method", u"对象不支持此属性或方法"},
    {kWrongArgumentCount, "Wrong number of arguments or invalid property assignment", u"错误的参数个数或无效的参数属性值"},
    {kNotACollection, "Object not a collection", u"对象不是一个集合"},
    {kVariableUndefined, "Variable is undefined", u"变量未定义"},
    {kIllegalAssignment, "Illegal assignment", u"非法赋值"},
    {kSyntaxError, "Syntax error", u"语法错误"},
    {kExpectedOpenParen, "Expected '('", u"缺少 '('"},
    {kExpectedCloseParen, "Expected ')'", u"缺少 ')'"},
    {kExpectedIdentifier, "Expected identifier", u"缺少标识符"},
    {kExpectedEquals, "Expected '='", u"缺少 '='"},
    {kExpectedIf, "Expected 'If'", u"缺少 'If'"},
    {kExpectedTo, "Expected 'To'", u"缺少 'To'"},
    {kExpectedEnd, "Expected 'End'", u"缺少 'End'"},
    {kExpectedFunction, "Expected 'Function'", u"缺少 'Function'"},
    {kExpectedSub, "Expected 'Sub'", u"缺少 'Sub'"},
    {kExpectedThen, "Expected 'Then'", u"缺少 'Then'"},
    {kExpectedWend, "Expected 'Wend'", u"缺少 'Wend'"},
    {kExpectedLoop, "Expected 'Loop'", u"缺少 'Loop'"},
    {kExpectedNext, "Expected 'Next'", u"缺少 'Next'"},
    {kExpectedCase, "Expected 'Case'", u"缺少 'Case'"},
    {kExpectedSelect, "Expected 'Select'", u"缺少 'Select'"},
    {kExpectedExpression, "Expected expression", u"缺少表达式"},
    {kExpectedStatement, "Expected statement", u"缺少语句"},
    {kExpectedEndOfStatement, "Expected end of statement", u"缺少语句结束"},
    {kExpectedIntegerConstant, "Expected integer constant", u"要求整型常数"},
    {kExpectedWhileOrUntil, "Expected 'While' or 'Until'", u"缺少 'While' 或 'Until'"},
    {kInvalidNumber, "Invalid number", u"无效数字"},
    {kInvalidCharacter, "Invalid character", u"无效字符"},
    {kUnterminatedString, "Unterminated string constant", u"未结束的字符串常量"},
    {kInvalidExit, "Invalid 'exit' statement", u"无效的 'exit' 语句"},
    {kNameRedefined, "Name redefined", u"名称重定义"},
    {kExpectedLiteral, "Expected literal constant", u"缺少文字常数"},
    {kExpectedIn, "Expected 'In'", u"缺少 'In'"},
    {kExpressionTooComplex, "Expression too complex", u"表达式太复杂"},
    {kUnsupportedLanguage, "Script language not supported", u"不支持该脚本语言"},
    {kScriptTooLong, "Script runs too long (an endless loop?)", u"脚本运行步数过多（可能是死循环）"},
};

const ErrorText* FindError(int number)
{
    for (const ErrorText& entry : kErrorTexts)
        if (entry.number == number)
            return &entry;
    return nullptr;
}

} // namespace

QString ErrorDescription(int number)
{
    const ErrorText* entry = FindError(number);
    return entry ? QString::fromLatin1(entry->text) : QStringLiteral("Unknown runtime error");
}

QString LocalErrorDescription(int number)
{
    const ErrorText* entry = FindError(number);
    return entry ? QString::fromUtf16(entry->local) : QStringLiteral("未知的运行时错误");
}

QString ScriptError::Message() const
{
    // The description may be the script's own (Err.Raise); the language's text is used only when
    // it is the one of the number.
    const QString language = ErrorDescription(number);
    QString message;
    if (description.startsWith(language))
        message = LocalErrorDescription(number) + QStringLiteral(" (") + language + QStringLiteral(", ")
            + QString::number(number) + QLatin1Char(')');
    else
        message = description + QStringLiteral(" (") + QString::number(number) + QLatin1Char(')');
    if (!name.isEmpty())
        message += QStringLiteral(": '") + name + QLatin1Char('\'');
    QStringList where;
    if (!procedure.isEmpty())
        where << QStringLiteral("函数 ") + procedure;
    if (line > 0)
        where << QStringLiteral("第 %1 行").arg(line);
    if (!token.isEmpty())
        where << QStringLiteral("在 '") + token + QStringLiteral("' 处");
    if (!where.isEmpty())
        message += QStringLiteral("; ") + where.join(QStringLiteral(", "));
    return message;
}

QString SourceLine(const QString& source, int line)
{
    int start = 0;
    for (int current = 1; current < line; ++current) {
        const int end = source.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            return QString();
        start = end + 1;
    }
    int end = source.indexOf(QLatin1Char('\n'), start);
    if (end < 0)
        end = int(source.size());
    QString text = source.mid(start, end - start);
    if (text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    return text;
}

} // namespace platform::vbscript
