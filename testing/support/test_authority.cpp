/*
 * Uses openssl in `folder` to make a self-signed authority named authorityName and a localhost
 * server certificate signed by it, both valid two days, plus server-key.pem holding the server key
 * followed by its certificate.
 */
#include "testsupport/test_authority.h"

#include <cstdlib>

namespace testsupport {

bool MakeTestAuthority(const std::string& folder, const std::string& authorityName) {
    const std::string script =
        "cd '" + folder + "' && "
        "openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 2 -subj '/CN=" + authorityName + "' "
        "-addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign >/dev/null 2>&1 && "
        "openssl req -newkey rsa:2048 -nodes -keyout server.key -out server.csr -subj '/CN=localhost' >/dev/null 2>&1 && "
        "printf 'subjectAltName=DNS:localhost\\nextendedKeyUsage=serverAuth\\n' > ext.cnf && "
        "openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out server.pem -days 2 "
        "-extfile ext.cnf >/dev/null 2>&1 && cat server.key server.pem > server-key.pem";
    // The && chain stops at the first failing command, so the status is 0 only when every step
    // succeeded.
    return std::system(script.c_str()) == 0;
}

}  // namespace testsupport
