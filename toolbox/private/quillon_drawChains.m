function samples = quillon_drawChains(G, nodePot, edgePot, nSweeps, nStates, nChains, seeds, start, schedule)
%quillon_drawChains  nChains Gibbs chains of Quillon_chainDraw, or nChains samples of one chain.
%
%   With seeds [] the chains continue the process's draw stream one after
%   the other. Otherwise chain c first seeds the stream with
%   Quillon_seedDraws(seeds(c)), so that its draws depend on its seed
%   alone: the same chain whichever process runs it and whatever ran
%   before it. quillon_sample and the workers of quillon_parSample both
%   draw here, with the seeds of quillon_parSeeds, and so agree.
%
%   start ([] or absent: a uniformly drawn start) is an int32 nNodes x 1
%   state every chain starts from. schedule ([] or absent: independent
%   chains of nSweeps sweeps) is [burnIn, thin]: then the nChains samples
%   come from ONE chain, seeded with seeds(1) when seeds are given: burnIn
%   sweeps to the first sample, thin sweeps from each sample to the next,
%   each call continuing from the one before (Quillon_chainDraw's eighth
%   argument), so the samples are those of one long call cut at those
%   sweeps. G has passed quillon_requireGraph.
  if nargin < 8
    start = [];
  end
  if nargin < 9
    schedule = [];
  end
  seeded = ~isempty(seeds);
  samples = zeros(G.nNodes, nChains, 'int32');
  args = {nodePot, edgePot, G.edgeEnds, nStates, G.nodeEdgeStart, G.nodeEdgeList};
  if ~isempty(schedule)
    if nChains == 0
      return;
    end
    if seeded
      Quillon_seedDraws(seeds(1));
    end
    state = start;
    for c = 1:nChains
      sweeps = schedule(1 + (c > 1));
      if isempty(state)
        state = Quillon_chainDraw(args{:}, sweeps);
      else
        state = Quillon_chainDraw(args{:}, sweeps, state);
      end
      samples(:, c) = state;
    end
    return;
  end
  for c = 1:nChains
    if seeded
      Quillon_seedDraws(seeds(c));
    end
    if isempty(start)
      samples(:, c) = Quillon_chainDraw(args{:}, nSweeps);
    else
      samples(:, c) = Quillon_chainDraw(args{:}, nSweeps, start);
    end
  end
end
