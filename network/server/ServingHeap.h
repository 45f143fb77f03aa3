#pragma once

// Keeps the C library from handing freed heap memory back to the system after every answer.
//
// Each answer of the server passes through buffers of tens of kilobytes inside the TLS layer and the
// socket (the plain and the encrypted write buffers, the TLS library's own output buffer). They are freed
// as soon as the bytes are out, and with glibc's default thresholds the top of the heap is then cut back
// and grown again on the next answer: every cut flushes the address space's TLB on all cores and every
// regrowth faults in fresh zeroed pages. That churn costs more than encrypting the bytes. Fixing the
// thresholds at the values glibc itself moves to once it has seen a large block come and go keeps the
// freed memory in the heap for the next answer; the process holds at most a few megabytes more.
//
// Idempotent; the first call sets the thresholds for the whole process.
void keepHeapForServing();
