// The plain program: what a reader of the description writes first, with
// iostreams, std::endl at every line end, std::cin >> for every read, and
// every chain walked with << after every word. It ends at end of input the
// way hashchain does, so that both transcripts can be compared.
#include <cstdint>
#include <iostream>
#include <string>

struct Node {
    std::string key;
    int val;
    Node* next;
    // The copies are the baseline's, as its straightforward reader writes them.
    // NOLINTNEXTLINE(performance-unnecessary-value-param)
    Node(std::string _key, int _val) : key(_key), val(_val), next(nullptr) {}
};

std::uint32_t fold(std::string s) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < s.length(); i++) {
        std::uint32_t val = static_cast<std::uint32_t>(static_cast<int>(static_cast<signed char>(s[i])));
        sum += val << (8 * (i % 4));
    }
    return sum;
}

int myHash(std::string s, int n) {
    // A copy again, as in Node.
    // NOLINTNEXTLINE(performance-unnecessary-value-param)
    return static_cast<int>(fold(s) % static_cast<std::uint32_t>(n));
}

int main() {
    std::cout << "Hash Table - Separate Chaining (Practice - solved)\n";
    std::cout << "Enter an INTEGER SIZE for your hash table: ";
    int N;
    std::cin >> N;
    std::cout << "Your hash function will create values from zero to " << N - 1 << std::endl;
    Node** hashTable = new Node*[static_cast<std::size_t>(N)]();
    int* counts = new int[static_cast<std::size_t>(N)]();
    std::string myWord;
    while (true) {
        std::cout << "Enter a key word to insert: ";
        if (!(std::cin >> myWord)) {
            std::cout << std::endl;
            return 0;
        }
        int bucketId = myHash(myWord, N);
        std::cout << "Your key word hashed to " << bucketId << std::endl;
        if (counts[bucketId] == 0) {
            hashTable[bucketId] = new Node(myWord, 1);
            counts[bucketId] = 1;
        } else if (hashTable[bucketId]->key == myWord) {
            hashTable[bucketId]->val++;
            std::cout << " incrementing duplicates count for " << myWord << std::endl;
        } else {
            std::cout << myWord << " collides with " << hashTable[bucketId]->key << std::endl;
            Node* entry = new Node(myWord, 1);
            entry->next = hashTable[bucketId];
            hashTable[bucketId] = entry;
            std::cout << myWord << " inserted at head of bucket " << bucketId << std::endl;
        }
        for (int i = 0; i < N; i++) {
            std::cout << "Bucket #" << i << "| ";
            for (Node* node = hashTable[i]; node != nullptr; node = node->next) {
                std::cout << node->key << ":" << node->val << ", ";
            }
            std::cout << std::endl;
        }
    }
}
