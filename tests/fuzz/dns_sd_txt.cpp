// A resolved service's TXT record in its DNS form (length-prefixed strings), as Avahi hands it over,
// read into attributes, then the attributes that browsing reads: "fp", "v" and the "ip4" addresses it
// ranks against the local ones.
#include "fuzz/support/FuzzApplication.h"
#include "network/mdns/AvahiText.h"
#include "network/mdns/EndpointRanking.h"

#include <avahi-common/strlst.h>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    startFuzzApplication(FuzzApplicationKind::Core);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    AvahiStringList* txt = nullptr;
    if (avahi_string_list_parse(data, size, &txt) < 0)
        return 0;
    DnsSdService service;
    service.attributes = txtAttributesFrom(txt);
    avahi_string_list_free(txt);
    service.hostAddresses = {QStringLiteral("192.168.1.20"), QStringLiteral("10.0.0.7")};
    service.attribute(QStringLiteral("fp"));
    service.attribute(QStringLiteral("v"));
    rankCandidateEndpoints(service.attribute(QStringLiteral("ip4")), service.hostAddresses,
                           {QStringLiteral("192.168.1.5")}, QStringLiteral("10.0.0.7"));
    return 0;
}
