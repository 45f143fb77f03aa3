#pragma once

// Keeps the C library from handing freed heap memory back to the system after every answer.
//
// Each answer of the server passes through buffers of tens of kilobytes inside the TLS layer and the
// socket (the plain and the encrypted write buffers, the TLS library's own output buffer). They are freed
// as soon as the bytes are out, and with glibc's default thresholds the top of the heap is then cut back
// and grown again on the next answer: every cut flushes the address space's TLB on all cores and every
// regrowth faults in fresh zeroed pages. That churn costs more than encrypting the bytes. Fixing the
// thresholds at the values glibc itself moves to once it has seen a large block come and go keeps the
// freed memory in the heap for the next answer, which returnFreedHeapMemory below gives back once
// connections that held large answers have gone.
//
// Idempotent; the first call sets the thresholds for the whole process.
void keepHeapForServing();

// Hands the heap's free memory back to the system, wherever in the heap it lies. With the thresholds above
// glibc only gives back free memory at the top of the heap, and connections that held large answers
// leave their freed buffers spread all over it: after 200 peers had left 512 KiB answers unread, the
// process kept 134 MB more than before them without this, 2 MB with it. It takes milliseconds, so it is
// for the moments after such connections have gone, not for every answer.
void returnFreedHeapMemory();
