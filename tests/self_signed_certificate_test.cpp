/*
 * Reads back through OpenSSL the PKCS#12 containers that make_self_signed_pkcs12 builds, and
 * checks names, serial, validity, key, encryption and MAC against fixed expectations. The fixture
 * makes one container per suite run and its tests read it through shared static pointers, so a
 * test must leave that state as it found it. Two parameterized suites then make a container for
 * each accepted publisher and expect a CertificateError for each refused one. A further test signs
 * a script through osslsigncode where that tool is installed, and the last tests cover the
 * one-time password by itself.
 */
#include "signing/core/self_signed_certificate.hpp"

#include "pkcs12_reader.hpp"
#include "platform/owned.hpp"
#include "platform/process.hpp"
#include "temp_tree.hpp"

#include <gtest/gtest.h>

#include <openssl/asn1.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/pkcs7.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using vantrel::signing::CertificateError;
using vantrel::signing::make_one_time_password;
using vantrel::signing::make_self_signed_pkcs12;
using vantrel::testing::Bag;
using vantrel::testing::decode;
using vantrel::testing::open_container;
using vantrel::testing::Opened;
using vantrel::testing::OwnedPkcs12;
using vantrel::testing::utf8_of;
using vantrel::testing::walk_bags;

namespace {

using vantrel::platform::Owned;

using OwnedBignum = Owned<BIGNUM, BN_free>;
using OwnedConstraints = Owned<BASIC_CONSTRAINTS, BASIC_CONSTRAINTS_free>;

// 2027-01-01T12:00:00Z: noon on 1 January, so an off-by-hours or calendar-year mistake shows.
constexpr std::time_t new_year_noon_2027 = 1798804800;
// Mixes ASCII with two-byte characters and the three-byte dash U+2014. All of them lie in the
// Basic Multilingual Plane, so the text also fits the BMPString of a friendlyName.
const std::string unicode_publisher = "Zo\u00eb \u00dcn\u00efcode Ltd \u2014 \u00c5";

// One attribute of an X.509 name, copied out. rdn is the index of the relative distinguished name
// it belongs to: two attributes with the same index would form a single multi-valued one.
struct NameEntry {
    int nid;
    int rdn;
    int asn1_type;
    std::string value;
};

// Keeps the order in which the name is encoded. OpenSSL lends the entry and its data, while the
// result holds its own strings and can outlive the certificate.
std::vector<NameEntry> entries_of(const X509_NAME* name) {
    std::vector<NameEntry> entries;
    for (int i = 0; i < X509_NAME_entry_count(name); ++i) {
        const X509_NAME_ENTRY* e = X509_NAME_get_entry(name, i);
        const ASN1_STRING* data = X509_NAME_ENTRY_get_data(e);
        entries.push_back({OBJ_obj2nid(X509_NAME_ENTRY_get_object(e)), X509_NAME_ENTRY_set(e),
                           ASN1_STRING_type(data), utf8_of(data)});
    }
    return entries;
}

// The ASSERT on the count guards the indexing below it. It returns from this helper alone, so the
// calling test carries on after such a failure.
void expect_named_for(const X509* cert, const std::string& publisher) {
    const std::vector<NameEntry> subject = entries_of(X509_get_subject_name(cert));
    ASSERT_EQ(subject.size(), 2u);
    EXPECT_EQ(subject[0].nid, NID_commonName);
    EXPECT_EQ(subject[1].nid, NID_organizationName);
    // Two relative distinguished names, one attribute each.
    EXPECT_EQ(subject[0].rdn, 0);
    EXPECT_EQ(subject[1].rdn, 1);
    for (const NameEntry& e : subject) {
        EXPECT_EQ(e.asn1_type, V_ASN1_UTF8STRING) << OBJ_nid2sn(e.nid);
        EXPECT_EQ(e.value, publisher) << OBJ_nid2sn(e.nid);
    }
    // The issuer is compared with the subject as a whole, so the checks made on the subject's
    // entries hold for the issuer too.
    EXPECT_EQ(X509_NAME_cmp(X509_get_issuer_name(cert), X509_get_subject_name(cert)), 0);
}

// With a null target ASN1_INTEGER_to_BN allocates a new number, which the returned handle frees. A
// failed conversion gives an empty handle.
OwnedBignum serial_of(const X509* cert) {
    return OwnedBignum(ASN1_INTEGER_to_BN(X509_get0_serialNumber(cert), nullptr));
}

std::string fresh_password() {
    return std::string(make_one_time_password());
}

// Gives fclose the shape of OpenSSL's free functions, one pointer in and nothing out, so that
// Owned can hold a FILE the same way.
void close_file(FILE* f) {
    std::fclose(f);
}

/// One container made for the non-ASCII publisher at noon on 1 January 2027, opened once and
/// shared: RSA key generation is the slow part, and every read-back test looks at the same one.
class SelfSignedCertificate : public ::testing::Test {
  protected:
    // Runs once, before the suite's first test. A failed ASSERT returns with opened_ still null;
    // SetUp then skips each test, and TearDownTestSuite still frees the two strings.
    static void SetUpTestSuite() {
        password_ = new std::string(fresh_password());
        der_ = new std::string(
            make_self_signed_pkcs12(unicode_publisher, *password_, new_year_noon_2027));
        std::optional<Opened> opened = open_container(*der_, password_->c_str());
        ASSERT_TRUE(opened) << "the container does not open with its password";
        opened_ = new Opened(std::move(*opened));
    }
    // Deleting a null opened_ is harmless. The pointers go back to null so that a repeated run in
    // the same process does not take freed memory for a finished container.
    static void TearDownTestSuite() {
        delete opened_;
        delete der_;
        delete password_;
        opened_ = nullptr;
        der_ = nullptr;
        password_ = nullptr;
    }
    // Without this check cert() and key() would dereference null when no container could be
    // opened. A skip in SetUp keeps the test body from running.
    void SetUp() override {
        if (opened_ == nullptr) {
            GTEST_SKIP() << "no container was made";
        }
    }
    // Both accessors lend what opened_ owns: callers must not free it, and it is valid until the
    // suite is torn down.
    static X509* cert() { return opened_->cert.get(); }
    static EVP_PKEY* key() { return opened_->key.get(); }

    // opened_ is the last of the three to be set, so when it is not null the password and the
    // bytes are there as well.
    static inline std::string* password_ = nullptr;
    static inline std::string* der_ = nullptr;
    static inline Opened* opened_ = nullptr;
};

TEST_F(SelfSignedCertificate, IsAVersion3CertificateIssuedByAndToThePublisherInUtf8) {
    EXPECT_EQ(X509_get_version(cert()), X509_VERSION_3);
    expect_named_for(cert(), unicode_publisher);
}

TEST_F(SelfSignedCertificate, HasAPositiveSerialOfAtMostTwentyOctets) {
    OwnedBignum serial = serial_of(cert());
    ASSERT_TRUE(serial);
    EXPECT_FALSE(BN_is_negative(serial.get()));
    EXPECT_FALSE(BN_is_zero(serial.get()));
    // RFC 5280 4.1.2.2 counts the DER content octets, sign octet included.
    const int der_length = i2d_ASN1_INTEGER(X509_get0_serialNumber(cert()), nullptr);
    // With a null output i2d returns the encoded length. Taking off 2 removes the tag octet and
    // the single length octet: a 20-octet serial encodes to 22 and passes, a 21-octet one to 23
    // and fails.
    EXPECT_LE(der_length - 2, 20);
}

TEST_F(SelfSignedCertificate, IsValidFromTheGivenMomentForExactly3650Days) {
    const ASN1_TIME* not_before = X509_get0_notBefore(cert());
    const ASN1_TIME* not_after = X509_get0_notAfter(cert());
    // Zero means equal. An error is reported as -2, so an unreadable time fails here as well.
    EXPECT_EQ(ASN1_TIME_cmp_time_t(not_before, new_year_noon_2027), 0);
    EXPECT_EQ(ASN1_TIME_cmp_time_t(not_after, new_year_noon_2027 + 3650L * 86400), 0);

    // Three leap days fall in the span, so it ends before the tenth new year.
    std::tm end{};
    // The leap days are those of 2028, 2032 and 2036. Ten calendar years would be 3653 days, so
    // 3650 days end three days short of noon on 1 January 2037, which is noon on 29 December 2036.
    ASSERT_EQ(ASN1_TIME_to_tm(not_after, &end), 1);
    EXPECT_EQ(end.tm_year + 1900, 2036);
    EXPECT_EQ(end.tm_mon + 1, 12);
    EXPECT_EQ(end.tm_mday, 29);
    EXPECT_EQ(end.tm_hour, 12);
    EXPECT_EQ(end.tm_min, 0);
    EXPECT_EQ(end.tm_sec, 0);
}

TEST_F(SelfSignedCertificate, HasOnlyACriticalCaBasicConstraintWithoutPathLength) {
    // The count rules out any other extension, key usage and key identifiers included, and makes
    // index 0 below the basic constraint.
    ASSERT_EQ(X509_get_ext_count(cert()), 1);
    X509_EXTENSION* ext = X509_get_ext(cert(), 0);
    EXPECT_EQ(OBJ_obj2nid(X509_EXTENSION_get_object(ext)), NID_basic_constraints);
    EXPECT_EQ(X509_EXTENSION_get_critical(ext), 1);

    int critical = 0;
    // X509_get_ext_d2i decodes into a new structure that the caller must free, and returns null
    // when the extension is absent or occurs twice.
    OwnedConstraints constraints(static_cast<BASIC_CONSTRAINTS*>(
        X509_get_ext_d2i(cert(), NID_basic_constraints, &critical, nullptr)));
    ASSERT_TRUE(constraints);
    EXPECT_NE(constraints->ca, 0);
    // A null pathlen means the field is absent, which differs from an encoded length of 0.
    EXPECT_EQ(constraints->pathlen, nullptr);
}

TEST_F(SelfSignedCertificate, IsSignedWithSha256AndRsaByItsOwnKey) {
    EXPECT_EQ(X509_get_signature_nid(cert()), NID_sha256WithRSAEncryption);
    // Compared with 1 because OpenSSL returns 0 for a bad signature and a negative number for an
    // error, and the latter would count as true.
    EXPECT_EQ(X509_verify(cert(), X509_get0_pubkey(cert())), 1);
}

TEST_F(SelfSignedCertificate, HoldsAnRsa2048KeyWithExponent65537ThatMatchesTheCertificate) {
    EXPECT_EQ(EVP_PKEY_get_base_id(key()), EVP_PKEY_RSA);
    EXPECT_EQ(EVP_PKEY_get_bits(key()), 2048);
    // Must start as null: EVP_PKEY_get_bn_param then allocates the number, and exponent below
    // takes over freeing it.
    BIGNUM* e = nullptr;
    ASSERT_EQ(EVP_PKEY_get_bn_param(key(), OSSL_PKEY_PARAM_RSA_E, &e), 1);
    OwnedBignum exponent(e);
    EXPECT_EQ(BN_get_word(exponent.get()), 65537u);
    EXPECT_EQ(X509_check_private_key(cert(), key()), 1);
}

TEST_F(SelfSignedCertificate, OpensWithItsPasswordOnly) {
    // The empty and the null password are tried separately because PKCS#12 encodes them
    // differently, as a terminator alone and as no bytes at all. The last line uses a password of
    // the right length and alphabet that is merely another one.
    EXPECT_FALSE(open_container(*der_, "not the password"));
    EXPECT_FALSE(open_container(*der_, ""));
    EXPECT_FALSE(open_container(*der_, nullptr));
    EXPECT_FALSE(open_container(*der_, fresh_password().c_str()));
}

TEST_F(SelfSignedCertificate, HoldsOneKeyAndOneCertificateBothNamedForThePublisher) {
    // PKCS12_parse leaves the stack out when there is no certificate beyond our own.
    const STACK_OF(X509)* extra = opened_->extra_certs.get();
    EXPECT_EQ(extra == nullptr ? 0 : sk_X509_num(extra), 0);

    const std::vector<Bag> bags = walk_bags(*der_, *password_);
    ASSERT_EQ(bags.size(), 2u);
    int keys = 0;
    int certs = 0;
    for (const Bag& bag : bags) {
        // Each comparison adds 1 or 0. With two bags in all and one of each kind counted, there is
        // no room for a bag of another type.
        keys += bag.type == NID_pkcs8ShroudedKeyBag;
        certs += bag.type == NID_certBag;
        EXPECT_EQ(bag.friendly_name, unicode_publisher) << OBJ_nid2sn(bag.type);
        EXPECT_EQ(bag.friendly_name_asn1_type, V_ASN1_BMPSTRING) << OBJ_nid2sn(bag.type);
    }
    EXPECT_EQ(keys, 1);
    EXPECT_EQ(certs, 1);

    // PKCS12_parse hands the friendlyName on as the certificate's alias, in UTF-8.
    int alias_length = 0;
    const unsigned char* alias = X509_alias_get0(cert(), &alias_length);
    ASSERT_NE(alias, nullptr);
    // Built from pointer and length, because the alias is a counted byte string and a terminating
    // NUL is not promised.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(alias), alias_length), unicode_publisher);
}

TEST_F(SelfSignedCertificate, EncryptsKeyAndCertificateWithPbes2HmacSha256Aes256) {
    const std::vector<Bag> bags = walk_bags(*der_, *password_);
    ASSERT_EQ(bags.size(), 2u);
    for (const Bag& bag : bags) {
        SCOPED_TRACE(OBJ_nid2sn(bag.type));
        // The certificate sits in an encrypted safe, the key in a shrouded bag.
        EXPECT_EQ(bag.in_encrypted_safe, bag.type == NID_certBag);
        // Fatal, because the lines below dereference protection and a bag stored without
        // encryption has none.
        ASSERT_TRUE(bag.protection);
        EXPECT_EQ(bag.protection->scheme, NID_pbes2);
        EXPECT_EQ(bag.protection->kdf, NID_id_pbkdf2);
        // PBKDF2's default pseudorandom function is HMAC-SHA1, so this holds only if SHA-256 is
        // written into the parameters.
        EXPECT_EQ(bag.protection->prf, NID_hmacWithSHA256);
        EXPECT_EQ(bag.protection->cipher, NID_aes_256_cbc);
        EXPECT_GE(bag.protection->iterations, 2048);
    }
}

TEST_F(SelfSignedCertificate, IsSealedWithAnHmacSha256Mac) {
    OwnedPkcs12 p12 = decode(*der_);
    ASSERT_TRUE(p12);
    const X509_ALGOR* mac_algorithm = nullptr;
    const ASN1_INTEGER* iterations = nullptr;
    // The pointers are borrowed from p12 and end with it. Passing null leaves out the MAC value
    // and the salt.
    PKCS12_get0_mac(nullptr, &mac_algorithm, nullptr, &iterations, p12.get());
    ASSERT_NE(mac_algorithm, nullptr) << "no MAC";
    const ASN1_OBJECT* oid = nullptr;
    X509_ALGOR_get0(&oid, nullptr, nullptr, mac_algorithm);
    EXPECT_EQ(OBJ_obj2nid(oid), NID_sha256);
    // The count is optional in the format and means 1 when left out; OpenSSL then gives a null
    // pointer, which must not reach ASN1_INTEGER_get.
    ASSERT_NE(iterations, nullptr);
    EXPECT_GE(ASN1_INTEGER_get(iterations), 2048);
    EXPECT_EQ(PKCS12_verify_mac(p12.get(), password_->c_str(), -1), 1);
    EXPECT_EQ(PKCS12_verify_mac(p12.get(), "not the password", -1), 0);
}

TEST_F(SelfSignedCertificate, ASecondRunMakesANewKeyAndSerial) {
    const std::string password = fresh_password();
    // Publisher and moment equal those of the shared container, so a key or serial derived from
    // them would come out the same and fail below.
    std::optional<Opened> second = open_container(
        make_self_signed_pkcs12(unicode_publisher, password, new_year_noon_2027), password.c_str());
    ASSERT_TRUE(second);
    EXPECT_NE(EVP_PKEY_eq(second->key.get(), key()), 1);
    // The temporary handles live until the end of the full expression, so both raw pointers are
    // still valid inside BN_cmp.
    EXPECT_NE(BN_cmp(serial_of(second->cert.get()).get(), serial_of(cert()).get()), 0);
}

/// Sets OpenSSL's process-wide string mask for a scope and puts OpenSSL's own default back.
class StringMaskScope {
  public:
    // The initializer reads the current mask before the body replaces it. Swapping the two would
    // save the new mask and leave it set for the rest of the process.
    explicit StringMaskScope(const char* mask) : saved_(ASN1_STRING_get_default_mask()) {
        ASN1_STRING_set_default_mask_asc(mask);
    }
    ~StringMaskScope() { ASN1_STRING_set_default_mask(saved_); }
    // A copy would restore the mask a second time, possibly in the middle of another scope.
    StringMaskScope(const StringMaskScope&) = delete;
    StringMaskScope& operator=(const StringMaskScope&) = delete;

  private:
    unsigned long saved_;
};

// case_name becomes part of the test's name, so it must be unique within the suite and made of
// letters, digits or underscores.
struct AcceptedPublisher {
    const char* case_name;
    std::string publisher;
};

// GoogleTest finds this by argument-dependent lookup. Without it a row would be printed as a dump
// of the struct's bytes.
void PrintTo(const AcceptedPublisher& row, std::ostream* os) {
    *os << row.case_name;
}

class SelfSignedPublisherKept : public ::testing::TestWithParam<AcceptedPublisher> {};

TEST_P(SelfSignedPublisherKept, InBothNamesAndTheFriendlyNameUnchanged) {
    const std::string& publisher = GetParam().publisher;
    // Under the mask that allows PrintableString, plain ASCII would be downgraded if the names
    // were left to OpenSSL's choice of string type.
    const StringMaskScope mask("default");
    const std::string password = fresh_password();
    const std::string der(make_self_signed_pkcs12(publisher, password, std::time(nullptr)));
    std::optional<Opened> opened = open_container(der, password.c_str());
    ASSERT_TRUE(opened);
    expect_named_for(opened->cert.get(), publisher);
    for (const Bag& bag : walk_bags(der, password)) {
        EXPECT_EQ(bag.friendly_name, publisher) << OBJ_nid2sn(bag.type);
    }
    int alias_length = 0;
    const unsigned char* alias = X509_alias_get0(opened->cert.get(), &alias_length);
    ASSERT_NE(alias, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(alias), alias_length), publisher);
}

std::string repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) {
        out += piece;
    }
    return out;
}

// The empty prefix leaves the test names without a leading part. SpacesOnly shows that the
// publisher is not trimmed, and the euro row puts 64 characters in 192 bytes.
INSTANTIATE_TEST_SUITE_P(
    , SelfSignedPublisherKept,
    ::testing::Values(AcceptedPublisher{"SpacesOnly", "   "},
                      AcceptedPublisher{"PlainAscii", "Acme Software Ltd"},
                      // 64 characters in 128 bytes: the limit counts characters.
                      AcceptedPublisher{"SixtyFourTwoByteCharacters", repeat("\u00e9", 64)},
                      AcceptedPublisher{"SixtyFourThreeByteCharacters", repeat("\u20ac", 64)}),
    [](const auto& info) { return std::string(info.param.case_name); });

// Every one of message_parts must occur somewhere in the exception's text.
struct RefusedPublisher {
    const char* case_name;
    std::string publisher;
    std::vector<std::string> message_parts;
};

void PrintTo(const RefusedPublisher& row, std::ostream* os) {
    *os << row.case_name;
}

class SelfSignedPublisherRefused : public ::testing::TestWithParam<RefusedPublisher> {};

TEST_P(SelfSignedPublisherRefused, WithASentenceNamingTheLimit) {
    // A fixed password, so that the message can be searched for it below.
    const std::string password = "Secret0123456789abcdef";
    try {
        make_self_signed_pkcs12(GetParam().publisher, password, new_year_noon_2027);
        // Reached when nothing was thrown. An exception of another type passes the handler and is
        // reported by GoogleTest as a failure.
        FAIL() << "made a certificate";
    } catch (const CertificateError& e) {
        const std::string message = e.what();
        for (const std::string& part : GetParam().message_parts) {
            EXPECT_NE(message.find(part), std::string::npos) << message;
        }
        EXPECT_EQ(message.find(password), std::string::npos) << message;
        EXPECT_EQ(message.back(), '.') << message;
    }
}

// The byte rows each break UTF-8 in their own way: E2 82 lacks the third byte of U+20AC, C0 AF
// spends two bytes on a slash, and ED A0 80 encodes the surrogate U+D800. EmbeddedNul passes its
// length of 8, since the string would otherwise end after "Acme".
INSTANTIATE_TEST_SUITE_P(
    , SelfSignedPublisherRefused,
    ::testing::Values(
        RefusedPublisher{
            "SixtyFiveTwoByteCharacters", repeat("\u00e9", 65), {"65 characters", "at most 64"}},
        RefusedPublisher{"SixtyFiveAscii", repeat("a", 65), {"65 characters", "at most 64"}},
        RefusedPublisher{"Emoji", "Acme \U0001F680 Ltd", {"Basic Multilingual Plane", "U+FFFF"}},
        RefusedPublisher{"LoneContinuationByte", "Acme \x80 Ltd", {"not valid UTF-8"}},
        RefusedPublisher{"TruncatedSequence", "Acme \xE2\x82", {"not valid UTF-8"}},
        RefusedPublisher{"OverlongSlash", "Acme \xC0\xAF", {"not valid UTF-8"}},
        RefusedPublisher{"EncodedSurrogate", "Acme \xED\xA0\x80", {"not valid UTF-8"}},
        RefusedPublisher{"Latin1Byte", "Zo\xEB Ltd", {"not valid UTF-8"}},
        RefusedPublisher{"Empty", "", {"empty"}},
        RefusedPublisher{"EmbeddedNul", std::string("Acme\0Ltd", 8), {"NUL"}}),
    [](const auto& info) { return std::string(info.param.case_name); });

// The container signs code for real: osslsigncode (which, like signtool, takes the PKCS#12
// with its password) signs a script with it, and the signature verifies against the
// certificate as its own trust anchor.
TEST(SelfSignedCertificateSigning, SignsAFileThatVerifiesAgainstTheCertificate) {
    const fs::path tool = "/usr/bin/osslsigncode";
    if (!fs::exists(tool)) {
        GTEST_SKIP() << "osslsigncode is not installed";
    }
    const vantrel::testing::TempTree tree("cert-test");

    const std::string password = fresh_password();
    // Starts at the present moment instead of the fixed date, because the verification below looks
    // at the certificate's validity period.
    const std::string der(make_self_signed_pkcs12(unicode_publisher, password, std::time(nullptr)));
    std::optional<Opened> opened = open_container(der, password.c_str());
    ASSERT_TRUE(opened);
    {
        tree.file("publisher.pfx", der);
        tree.file("hello.ps1", "Write-Output 'hello'\r\n");
        // The enclosing block closes this handle, and so flushes the PEM text to disk, before
        // osslsigncode reads the file.
        Owned<FILE, close_file> pem(std::fopen(tree.at("publisher.pem").c_str(), "w"));
        ASSERT_TRUE(pem);
        ASSERT_EQ(PEM_write_X509(pem.get(), opened->cert.get()), 1);
    }

    const auto sign = vantrel::platform::run_captured(
        {tool.string(), "sign", "-pkcs12", tree.at("publisher.pfx"), "-pass", password, "-h",
         "sha256", "-in", tree.at("hello.ps1"), "-out", tree.at("signed.ps1")});
    // Fatal, because the verification needs the signed.ps1 that this step writes.
    ASSERT_EQ(sign.exit_code, 0u) << sign.out << sign.err;

    const auto verify =
        vantrel::platform::run_captured({tool.string(), "verify", "-CAfile",
                                         tree.at("publisher.pem"), "-in", tree.at("signed.ps1")});
    EXPECT_EQ(verify.exit_code, 0u) << verify.out << verify.err;
    EXPECT_NE(verify.out.find("Signature verification: ok"), std::string::npos)
        << verify.out << verify.err;
}

TEST(OneTimePassword, HasTheAskedLengthInLettersAndDigitsOnly) {
    // The shortest length allowed, the default, and one far above it.
    for (std::size_t length : {std::size_t{15}, std::size_t{24}, std::size_t{200}}) {
        const std::string password(make_one_time_password(length));
        EXPECT_EQ(password.size(), length);
        EXPECT_EQ(password.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                             "abcdefghijklmnopqrstuvwxyz0123456789"),
                  std::string::npos)
            << password;
    }
    EXPECT_EQ(make_one_time_password().size(), 24u);
}

TEST(OneTimePassword, IsNewEachTime) {
    // Two equal 24-symbol draws would happen once in 62^24.
    EXPECT_NE(make_one_time_password(), make_one_time_password());
}

TEST(OneTimePassword, RefusesALengthBelowFifteen) {
    // 14 is the largest refused length, next to the 15 accepted above.
    EXPECT_THROW(make_one_time_password(14), std::invalid_argument);
    EXPECT_THROW(make_one_time_password(0), std::invalid_argument);
}

} // namespace
