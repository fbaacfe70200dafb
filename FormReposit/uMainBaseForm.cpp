#include "FormReposit/uMainBaseForm.h"

#include "module/uConsoleHandshake.h"
#include "phrasebank/PhraseBank.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

bool TMainBaseForm::CheckConsole()
{
    TConsoleInfo info;
    GetConsoleInfo(info);
    const QString crlf = QStringLiteral("\r\n");
    const QString prefix = QStringLiteral("TMainBaseForm.CheckConsole: ");
    if (info.IsConsole && info.VersionOK)
        return true;
    if (info.IsConsole) {
        throw Exception(prefix + TranslateAplText(rstrConsole) + QStringLiteral(": ")
            + TranslateAplText(rstrCheckVer) + crlf
            + Format(TranslateAplText(rstr_fmt_FileVer), { info.VerInfo.FileVersion }) + QStringLiteral(";")
            + Format(TranslateAplText(rstr_fmt_ProductVer), { info.VerInfo.ProductVersion })
            + QStringLiteral(";") + crlf
            + Format(rstr_fmtmsg_IsNecessaryConsoleFileVer, { info.NeedVersion }) + crlf);
    }
    throw Exception(prefix
        + CaseMessageTxt(QStringLiteral("Проверка версии консоли"), QStringLiteral("Check console version"))
        + crlf
        + CaseMessageTxt(QStringLiteral("\"TMainBaseForm\" - запускается только из стандартной консоли с "
                                        "версией файла не менее 4.0.1.0 !"),
            QStringLiteral("\"TMainBaseForm\" - is started only from a standard console with the file "
                           "version of not less than 4.0.1.0!")));
}
