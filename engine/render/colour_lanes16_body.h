// The 16-bit lane kernels of colour_kernels.cpp, written once for any lane
// operations Ops (Sse2 or Avx2 there). Included once per instruction set,
// inside a namespace that names Ops; no include guard on purpose.

template <typename O, typename V = typename O::V>
[[gnu::always_inline]] inline V HalfLanes(V s, V d, const HalfChannel16 (&ch)[3], V key, bool skip) {
    // Per channel: extract the values, widen them with mulhi as Lanes16 checked, average with the
    // floor (the sum is at most 510), and narrow. half * max is at most 255 * 255, so MulLo is
    // exact; mulhi by 0x8081 followed by >> 7 makes the >> 23 division by 255.
    V out = O::Set(0);
    const V divisor = O::Set(0x8081);
    for (const HalfChannel16& c : ch) {
        const V mask = O::Set(c.mask), mul = O::Set(c.mul);
        const V a = O::And(O::Srl(s, c.shift), mask), b = O::And(O::Srl(d, c.shift), mask);
        const V wa = O::MulHi(O::Sll(a, c.pre), mul), wb = O::MulHi(O::Sll(b, c.pre), mul);
        const V half = O::Srl(O::Add(wa, wb), 1);
        const V narrow = O::Srl(O::MulHi(O::MulLo(half, O::Set(c.max)), divisor), 7);
        out = O::Or(out, O::Sll(narrow, c.shift));
    }
    // The same transmit rules as the 32-bit-lane body: a transmit destination takes the source,
    // then with skip a transmit source keeps the destination.
    out = O::Pick(O::Eq(d, key), s, out);
    if (skip) out = O::Pick(O::Eq(s, key), d, out);
    return out;
}

// Rows of 16-bit pixels through lanes(s, d), a vector at a time.
template <typename O, typename Lanes>
[[gnu::always_inline]] inline void Rows16LanesBody(const RowsJob<std::uint16_t>& rows, Lanes lanes) {
    const RowsJob<std::uint16_t> job = rows;
    for (int j = 0; j < job.h; ++j) {
        std::uint16_t* d = job.dst + j * job.dp;
        const std::uint16_t* s = job.src + j * job.sp;
        for (int i = 0; i < job.w; i += O::kLanes) {
            const int n = std::min(O::kLanes, job.w - i);
            // Whole vectors load and store in place.
            if (n == O::kLanes) {
                O::Store(d + i, lanes(O::Load(s + i), O::Load(d + i)));
                continue;
            }
            // A row's tail goes through zeroed buffers a full vector long, so loads and stores
            // stay inside the row, and only n pixels are written back.
            std::uint16_t ts[O::kLanes] = {}, td[O::kLanes] = {};
            std::copy(s + i, s + i + n, ts);
            std::copy(d + i, d + i + n, td);
            O::Store(td, lanes(O::Load(ts), O::Load(td)));
            std::copy(td, td + n, d + i);
        }
    }
}

template <typename O>
[[gnu::always_inline]] inline void HalfRows16LanesBody(const RowsJob<std::uint16_t>& job, const HalfChannel16 (&channels)[3]) {
    using V = typename O::V;
    const HalfChannel16 ch[3] = {channels[0], channels[1], channels[2]};
    // Only the low 16 bits of transmit are compared.
    const V key = O::Set(static_cast<std::uint16_t>(job.transmit));
    const bool skip = job.skip;
    Rows16LanesBody<O>(job, [&](V s, V d) __attribute__((always_inline)) { return HalfLanes<O>(s, d, ch, key, skip); });
}

// Each channel c + ((wide - c) >> n) for its colour c, narrowed; pixels of
// the transmit value kept where skip is set.
template <typename O>
[[gnu::always_inline]] inline void TowardsRows16LanesBody(const RowsJob<std::uint16_t>& job,
                                                          const HalfChannel16 (&channels)[3], const int (&colour)[3],
                                                          int n) {
    using V = typename O::V;
    const HalfChannel16 ch[3] = {channels[0], channels[1], channels[2]};
    const int col[3] = {colour[0], colour[1], colour[2]};
    const V key = O::Set(static_cast<std::uint16_t>(job.transmit)), divisor = O::Set(0x8081);
    const bool skip = job.skip;
    Rows16LanesBody<O>(job, [&](V s, V d) __attribute__((always_inline)) {
        V out = O::Set(0);
        for (int k = 0; k < 3; ++k) {
            const HalfChannel16& c = ch[k];
            const V to = O::Set(static_cast<std::uint16_t>(col[k]));
            const V w = O::MulHi(O::Sll(O::And(O::Srl(s, c.shift), O::Set(c.mask)), c.pre), O::Set(c.mul));
            // w and to are both at most 255, so w - to lies in -255..255 and fits a signed lane. t
            // stays between w and to, so t * max fits for MulLo.
            const V t = O::Add(O::Sra(O::Sub(w, to), n), to);
            const V narrow = O::Srl(O::MulHi(O::MulLo(t, O::Set(c.max)), divisor), 7);
            out = O::Or(out, O::Sll(narrow, c.shift));
        }
        // Unlike HalfLanes, a transmit destination gets no special case here.
        return skip ? O::Pick(O::Eq(s, key), d, out) : out;
    });
}

// The entry points reached from colour_kernels.cpp through sse2_path and avx2_path.
inline void HalfRows16Lanes(const RowsJob<std::uint16_t>& job, const HalfChannel16 (&ch)[3]) {
    HalfRows16LanesBody<Ops>(job, ch);
}

inline void TowardsRows16Lanes(const RowsJob<std::uint16_t>& job, const HalfChannel16 (&ch)[3],
                               const int (&colour)[3], int n) {
    TowardsRows16LanesBody<Ops>(job, ch, colour, n);
}
