function seeds = quillon_parSeeds(seed, nChains)
%quillon_parSeeds  The generator seed of each chain of quillon_parSample, from one seed.
%
%   seeds = quillon_parSeeds(seed, nChains) gives chain c the seed
%     1 + mod(seed + (c - 1) * 2654435761, 2^32 - 1),
%   a row of nChains whole numbers from 1 to 2^32 - 1. The multiplier is
%   prime to 2^32 - 1, so the chains of one seed get distinct seeds up to
%   2^32 - 1 chains, and seed 0 is never used (the C library of Linux gives
%   seeds 0 and 1 the same stream). All values are exact in double.
%
%   seed: a whole number 0..4294967295; nChains: a whole number >= 0, at
%   most 2^21 (so that every product stays exact).
%
%   Example:
%     quillon_parSeeds(7, 3)     % [8 2654435769 1013904235]
%
%   See also quillon_parSample, Quillon_seedDraws.
  if ~(isnumeric(seed) && isreal(seed) && isscalar(seed) && seed >= 0 && seed <= 4294967295 && ...
       seed == fix(seed))
    error('Quillon:invalidArgument', ...
          'Parameter ''seed'' has to be a real whole-number scalar from 0 to 4294967295.');
  end
  if ~(isnumeric(nChains) && isscalar(nChains) && nChains >= 0 && nChains <= 2^21 && ...
       nChains == fix(nChains))
    error('Quillon:invalidArgument', ...
          'Parameter ''nChains'' has to be a whole number from 0 to 2^21.');
  end
  modulus = 2^32 - 1;
  steps = mod((0:double(nChains) - 1) * 2654435761, modulus);
  seeds = 1 + mod(double(seed) + steps, modulus);
end
