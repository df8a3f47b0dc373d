function seeds = quillon_parSeeds(seed, nChains)
%quillon_parSeeds  The generator seed of each chain of quillon_sample and quillon_parSample, from one seed.
%
%   seeds = quillon_parSeeds(seed, nChains) gives chain c the seed
%     1 + mod(seed + (c - 1) * 2654435761, 2^32 - 1),
%   a row of nChains whole numbers from 1 to 2^32 - 1. The multiplier is
%   prime to 2^32 - 1, so the chains of one seed get distinct seeds up to
%   2^32 - 1 chains, and seed 0 is never used (the C library of Linux gives
%   seeds 0 and 1 the same stream). Chain c's seed does not depend on
%   nChains. The products are formed exactly (in two 16-bit halves of the
%   multiplier), so every value is the exact one.
%
%   quillon_sample(..., 'seed', seed) and quillon_parSample(..., 'seed',
%   seed) seed chain c with Quillon_seedDraws(seeds(c)) before it draws.
%
%   seed: a whole number 0..4294967295; nChains: a whole number from 0 to
%   2^32 - 1.
%
%   Example:
%     quillon_parSeeds(7, 3)     % [8 2654435769 1013904235]
%
%   See also quillon_sample, quillon_parSample, Quillon_seedDraws.
  if ~(isnumeric(seed) && isreal(seed) && isscalar(seed) && seed >= 0 && seed <= 4294967295 && ...
       seed == fix(seed))
    error('Quillon:invalidArgument', ...
          'Parameter ''seed'' has to be a real whole-number scalar from 0 to 4294967295.');
  end
  if ~(isnumeric(nChains) && isreal(nChains) && isscalar(nChains) && nChains >= 0 && ...
       nChains <= 4294967295 && nChains == fix(nChains))
    error('Quillon:invalidArgument', ...
          'Parameter ''nChains'' has to be a whole number from 0 to 2^32 - 1.');
  end
  modulus = 2^32 - 1;
  c = 0:double(nChains) - 1;
  % 2654435761 = high * 2^16 + low; every product and sum below stays under
  % 2^49, exact in double.
  high = 40503;
  low = 31153;
  steps = mod(mod(c * high, modulus) * 2^16 + c * low, modulus);
  seeds = 1 + mod(double(seed) + steps, modulus);
end
