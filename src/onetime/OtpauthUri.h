#pragma once

#include "onetime/OneTimePassword.h"

#include <QString>

// Why a text gives no one-time password.
enum class OtpauthError {
    None,
    NotOtpauth,
    NotTimeBased,
    NoSecret,
    BadSecret,
    BadAlgorithm,
    BadDigits,
    BadPeriod,
};

// A one-time password read from a card's text, or why there is none.
struct [[nodiscard]] OtpauthParse
{
    OtpauthError error = OtpauthError::None;
    OneTimePassword password;

    bool Ok() const { return error == OtpauthError::None; }
};

// Reads an otpauth://totp/LABEL?secret=...&algorithm=...&digits=...&period=...&issuer=...
// URI. A missing algorithm is SHA1, missing digits 6 and a missing period 30 seconds;
// parameters of other meanings are ignored.
OtpauthParse ParseOtpauthUri(const QString &uri);
// Makes a one-time password of a base32 secret as authenticator apps show it (spaces
// allowed), SHA1, with the digits and period given.
OtpauthParse OneTimePasswordFromSecret(const QString &base32Secret, int digits, int period,
                                       const QString &label);
// The otpauth://totp/ URI of a one-time password: what a card keeps and a QR code carries.
// Digits, period and algorithm are written only when they differ from the defaults.
QString OtpauthUri(const OneTimePassword &password);

// The reason shown for an error, a sentence without its full stop.
QString OtpauthErrorText(OtpauthError error);
