// The texts the windows and the start-up tell the user, each in one place.
// The calculations' own messages come with their outcome.
#pragma once

#include <QString>

namespace messages {

// Why the rate field refuses a text.
inline const QString kUsePoint = QStringLiteral("i numeri decimali vanno inseriti con il punto e non con la virgola");
inline const QString kUseLatinDigits = QStringLiteral("i numeri vanno inseriti con le cifre da 0 a 9");
inline const QString kUseFullSizeDigits = QStringLiteral("i numeri vanno inseriti con cifre normali, non in apice né in pedice");
inline const QString kNoMarksOnNumbers =
    QStringLiteral("i numeri vanno inseriti senza accenti né altri segni sopra, sotto o intorno alle cifre");
inline const QString kUnreadableCharacter = QStringLiteral("il testo contiene un carattere illeggibile (\uFFFD)");
inline const QString kTooLong = QStringLiteral("il testo è troppo lungo: al massimo 32767 caratteri");

}  // namespace messages
