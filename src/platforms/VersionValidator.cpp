/*
 * Turns the hash that a version lists into the validator that checks its download, picking class
 * and algorithm from the hash type's text. The five cryptographic hashes share one checksum class,
 * while Murmur2 has its own. The caller receives a newly allocated object.
 */
#include "platforms/VersionValidator.h"

#include "core/Hashing.h"
#include "net/ChecksumValidator.h"
#include "platforms/Murmur2Validator.h"

namespace ModPlatform {

Net::Validator* makeVersionValidator(const IndexedVersion& version)
{
    // Both fields are needed: a hash with no type names no algorithm, and a type with no hash
    // leaves nothing to compare.
    if (version.hashType.isEmpty() || version.hash.isEmpty())
        return nullptr;
    switch (Hashing::algorithmFromString(version.hashType)) {
        case Hashing::Algorithm::Md4:
            return new Net::ChecksumValidator(QCryptographicHash::Md4, version.hash);
        case Hashing::Algorithm::Md5:
            return new Net::ChecksumValidator(QCryptographicHash::Md5, version.hash);
        case Hashing::Algorithm::Sha1:
            return new Net::ChecksumValidator(QCryptographicHash::Sha1, version.hash);
        case Hashing::Algorithm::Sha256:
            return new Net::ChecksumValidator(QCryptographicHash::Sha256, version.hash);
        case Hashing::Algorithm::Sha512:
            return new Net::ChecksumValidator(QCryptographicHash::Sha512, version.hash);
        case Hashing::Algorithm::Murmur2:
            return new Murmur2Validator(version.hash);
        default:
            return nullptr;
    }
}

}  // namespace ModPlatform
