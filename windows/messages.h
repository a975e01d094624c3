// The texts the windows and the start-up tell the user, each in one place.
// The calculations' own messages are calc's (rates.h) and come with their
// outcome; none is worded here again.
#pragma once

#include <QString>

namespace messages {

// Why the rate field refuses a text.
inline const QString kUsePoint = QStringLiteral("i numeri decimali vanno inseriti con il punto e non con la virgola");
inline const QString kUseLatinDigits = QStringLiteral("i numeri vanno inseriti con le cifre da 0 a 9");
inline const QString kUseFullSizeDigits =
    QStringLiteral("i numeri vanno inseriti con cifre normali, non in apice né in pedice");
inline const QString kNoMarksOnNumbers =
    QStringLiteral("i numeri vanno inseriti senza accenti né altri segni sopra, sotto o intorno alle cifre");
inline const QString kUnreadableCharacter = QStringLiteral("il testo contiene un carattere illeggibile (\uFFFD)");
inline const QString kTooLong = QStringLiteral("il testo è troppo lungo: al massimo 32767 caratteri");

// Why the program cannot start, one line on the standard error.
inline const QString kNoScreen =
    QStringLiteral("Brivatto non può partire: manca lo schermo, non sono impostati né DISPLAY né WAYLAND_DISPLAY");

// settings: the variables that named the screen, as "DISPLAY=:5".
inline QString ScreenNotOpened(const QString& settings) {
    return QStringLiteral("Brivatto non può partire: non si riesce ad aprire lo schermo (%1)").arg(settings);
}

inline QString TooFewColours(int depth, int leastDepth) {
    return QStringLiteral("Brivatto non può partire: lo schermo ha %1 bit di colore, ne servono almeno %2")
        .arg(depth)
        .arg(leastDepth);
}

}  // namespace messages
